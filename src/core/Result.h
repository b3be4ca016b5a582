#pragma once

#include "core/Failure.h"

#include <optional>
#include <utility>
#include <variant>

// What a function that can fail hands to the floors above: its value, or
// why it failed. Callers test it (true when it holds a value) and then read
// value() or error(); nothing is thrown across a floor.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure error) : m_state(std::in_place_index<1>, std::move(error)) {}

    explicit operator bool() const { return m_state.index() == 0; }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }
    const Failure& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Failure> m_state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure error) : m_error(std::move(error)) {}

    explicit operator bool() const { return !m_error; }
    const Failure& error() const { return *m_error; }

private:
    std::optional<Failure> m_error;
};
