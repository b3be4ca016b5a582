#pragma once

#include "widgets/MouseDownEvent.h"

#include <QLabel>

// A label or picture with a mouse-down event.
class MouseDownLabel : public QLabel, public MouseDownEvent {
    Q_OBJECT
public:
    explicit MouseDownLabel(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
