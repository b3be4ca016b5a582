#pragma once

#include <QPointer>

// The one window of its kind the program shows: made on first request, made
// again once the last one is gone.
template <typename T>
class SharedWindow {
public:
    // The window is stored before setUp runs, so a request made during set-up
    // finds this window instead of making a second one.
    template <typename Make, typename SetUp>
    T* Instance(Make make, SetUp setUp)
    {
        if (!m_window) {
            m_window = make();
            setUp(m_window.data());
        }
        return m_window;
    }

    template <typename Make>
    T* Instance(Make make)
    {
        return Instance(make, [](T*) {});
    }

    // Null when no window is up.
    T* Existing() const { return m_window; }

    // A window that is closing but not yet deleted stops being the shared one.
    void Release(const T* window)
    {
        if (m_window == window)
            m_window.clear();
    }

private:
    QPointer<T> m_window;
};
