/*
 * Passes the press position, relative to the widget, to the handler; with no handler set, the
 * press counts as not consumed.
 */
#include "widgets/MouseDownEvent.h"

#include <QMouseEvent>

bool MouseDownEvent::MouseDownConsumed(const QMouseEvent* event) const
{
    const QPoint at = event->position().toPoint();
    return m_mouseDown && m_mouseDown(at.x(), at.y());
}
