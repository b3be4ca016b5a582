#pragma once

#include "core/Failure.h"

#include <optional>
#include <utility>
#include <variant>

// What a function that can fail hands to the floors above: its value, or
// why it failed. Callers test it (true when it holds a value) and then read
// value() or error(); nothing is thrown across a floor. Where the message
// shown depends on where the work failed, the error is a Failure that says
// so (as NoteStore::RewriteFailure).
template <typename T, typename E = Failure>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : m_state(std::in_place_index<1>, std::move(error)) {}

    explicit operator bool() const { return m_state.index() == 0; }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }
    const E& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, E> m_state;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(E error) : m_error(std::move(error)) {}

    explicit operator bool() const { return !m_error; }
    const E& error() const { return *m_error; }

private:
    std::optional<E> m_error;
};
