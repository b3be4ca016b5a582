/*
 * Presses reach QLabel's own handling only when the handler declines them.
 */
#include "widgets/MouseDownLabel.h"

MouseDownLabel::MouseDownLabel(QWidget* parent) : QLabel(parent) {}

void MouseDownLabel::mousePressEvent(QMouseEvent* event)
{
    if (!MouseDownConsumed(event))
        QLabel::mousePressEvent(event);
}
