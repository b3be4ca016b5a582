#include "widgets/TextField.h"

#include <limits>

TextField::TextField(QWidget* parent) : QLineEdit(parent)
{
    // QLineEdit's default limit of 32767 would cut long texts short.
    setMaxLength(std::numeric_limits<int>::max());
}

void TextField::mousePressEvent(QMouseEvent* event)
{
    if (!MouseDownConsumed(event))
        QLineEdit::mousePressEvent(event);
}
