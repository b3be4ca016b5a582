#pragma once

#include <QLineEdit>

#include <functional>

// A single-line text field with a mouse-down event. The handler gets the
// click position and returns true to consume the click.
class TextField : public QLineEdit {
    Q_OBJECT
public:
    using MouseDownHandler = std::function<bool(int x, int y)>;

    explicit TextField(QWidget* parent = nullptr);

    void SetMouseDownHandler(MouseDownHandler handler) { m_mouseDown = std::move(handler); }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    MouseDownHandler m_mouseDown;
};
