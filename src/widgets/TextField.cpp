#include "widgets/TextField.h"

#include <QMouseEvent>

#include <limits>

TextField::TextField(QWidget* parent) : QLineEdit(parent)
{
    // QLineEdit's default limit of 32767 would cut long texts short.
    setMaxLength(std::numeric_limits<int>::max());
}

void TextField::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (m_mouseDown && m_mouseDown(at.x(), at.y()))
        return;
    QLineEdit::mousePressEvent(event);
}
