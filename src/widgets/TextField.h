#pragma once

#include "widgets/MouseDownEvent.h"

#include <QLineEdit>

// A single-line text field with a mouse-down event.
class TextField : public QLineEdit, public MouseDownEvent {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
