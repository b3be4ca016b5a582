/*
 * Places each control by recomputing it from its design rectangle and the difference between the
 * container's current size and its design size, moved or stretched on each axis according to its
 * lock flags. Entries own their layout items, which the destructor deletes; the widgets themselves
 * belong to the parent widget.
 */
#include "widgets/FixedLayout.h"

#include <QWidget>
#include <QWidgetItem>

FixedLayout::FixedLayout(QWidget* parent, QSize designSize) : QLayout(parent), m_designSize(designSize)
{
    setContentsMargins(0, 0, 0, 0);
}

FixedLayout::~FixedLayout()
{
    // takeAt(0) removes the first entry each time until it returns null.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FixedLayout::Place(QWidget* widget, QRect designRect, Locks locks)
{
    // addChildWidget makes the widget a child of the layout's parent widget.
    addChildWidget(widget);
    m_entries.append({new QWidgetItem(widget), designRect, locks});
    invalidate();
}

void FixedLayout::addItem(QLayoutItem* item)
{
    // Items added through QLayout's generic API keep their current geometry and are locked left
    // and top.
    m_entries.append({item, item->geometry(), LeftTop});
}

int FixedLayout::count() const
{
    return int(m_entries.size());
}

QLayoutItem* FixedLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index).item : nullptr;
}

QLayoutItem* FixedLayout::takeAt(int index)
{
    return index >= 0 && index < m_entries.size() ? m_entries.takeAt(index).item : nullptr;
}

QSize FixedLayout::sizeHint() const
{
    return m_designSize;
}

QSize FixedLayout::minimumSize() const
{
    // A zero minimum lets the container shrink below its design size; stretched controls stop at
    // zero length.
    return {0, 0};
}

// One axis: a lock on the far edge alone moves the control, locks on both
// edges stretch it.
static void Follow(int& pos, int& length, bool nearLocked, bool farLocked, int growth)
{
    // Design width 400, a control at x 300 and w 80, container 500: growth 100. With only Right
    // locked, x becomes 400; with Left and Right, w becomes 180. At container 200, w is max(0,
    // -120) = 0. A near lock alone leaves it unchanged.
    if (farLocked && nearLocked)
        length = qMax(0, length + growth);
    else if (farLocked)
        pos += growth;
}

void FixedLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // Negative when the container is smaller than its design size.
    const int dx = rect.width() - m_designSize.width();
    const int dy = rect.height() - m_designSize.height();
    for (const Entry& entry : std::as_const(m_entries)) {
        int x = entry.design.x(), w = entry.design.width();
        int y = entry.design.y(), h = entry.design.height();
        Follow(x, w, entry.locks & Left, entry.locks & Right, dx);
        Follow(y, h, entry.locks & Top, entry.locks & Bottom, dy);
        const QRect placed(rect.x() + x, rect.y() + y, w, h);
        // Design sizes are exact; a widget's own size hints don't apply.
        if (QWidget* widget = entry.item->widget())
            widget->setGeometry(placed);
        else
            entry.item->setGeometry(placed);
    }
}
