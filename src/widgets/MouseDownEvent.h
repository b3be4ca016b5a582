#pragma once

#include <QtGlobal>

#include <functional>

class QMouseEvent;

// A control's mouse-down event. The handler gets the click position and
// returns true to consume the click.
class MouseDownEvent {
public:
    using MouseDownHandler = std::function<bool(qint64 x, qint64 y)>;

    void SetMouseDownHandler(MouseDownHandler handler) { m_mouseDown = std::move(handler); }

protected:
    // Runs the handler; true when it consumed the click.
    bool MouseDownConsumed(const QMouseEvent* event) const;

private:
    MouseDownHandler m_mouseDown;
};
