/*
 * Draws a row of segments left to right inside one rounded outline and tracks which one is
 * selected. Widths come from AddSegment or SizeToFit, and SegmentRect adds them up, so painting
 * and hit-testing use the same layout. Each selection change repaints, and a left press selects
 * the segment under it.
 */
#include "widgets/SegmentedControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void SegmentedControl::AddSegment(const QString& caption, int width, bool selected)
{
    // The segment goes in unselected so that SelectSegment can clear every other segment when this
    // one is to be the selected one.
    m_segments.append({caption, width, false});
    if (selected)
        SelectSegment(SegmentCount() - 1);
    updateGeometry();
    update();
}

void SegmentedControl::SelectSegment(int index)
{
    if (index < 0 || index >= SegmentCount())
        return;
    for (int i = 0; i < SegmentCount(); ++i)
        m_segments[i].Selected = i == index;
    update();
}

void SegmentedControl::DeselectSegment(int index)
{
    if (index < 0 || index >= SegmentCount())
        return;
    m_segments[index].Selected = false;
    update();
}

int SegmentedControl::SelectedSegment() const
{
    for (int i = 0; i < SegmentCount(); ++i) {
        if (m_segments.at(i).Selected)
            return i;
    }
    return -1;
}

void SegmentedControl::SizeToFit()
{
    const int count = SegmentCount();
    // With a width of 100 and 3 segments, 100 % 3 is 1, so the widths come out as 34, 33 and 33.
    for (int i = 0; i < count; ++i) {
        // Spread the remainder over the first segments so the row ends
        // exactly at the control's right edge.
        m_segments[i].Width = width() / count + (i < width() % count ? 1 : 0);
    }
    update();
}

QRect SegmentedControl::SegmentRect(int index) const
{
    // A segment's left edge is the sum of the widths before it; index must be a valid segment
    // index.
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += m_segments.at(i).Width;
    return QRect(left, 0, m_segments.at(index).Width, height());
}

QSize SegmentedControl::sizeHint() const
{
    int width = 0;
    for (const Segment& segment : m_segments)
        width += segment.Width;
    // The hinted height is one line of the control's font plus 8 pixels.
    return QSize(width, fontMetrics().height() + 8);
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    if (m_segments.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline ends at the last segment's right edge, not at the widget's width, which may
    // differ.
    const QRect last = SegmentRect(SegmentCount() - 1);
    // The half-pixel inset puts the 1-pixel border on whole pixels instead of blurring it across
    // two.
    const QRectF outline = QRectF(0, 0, last.right() + 1, height()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outline, 4, 4);
    // Clipping keeps the selected fills inside the rounded corners.
    painter.setClipPath(shape);
    painter.fillPath(shape, palette().color(QPalette::Base));
    const QColor border = palette().color(QPalette::Mid);
    for (int i = 0; i < SegmentCount(); ++i) {
        const Segment& segment = m_segments.at(i);
        const QRect area = SegmentRect(i);
        if (segment.Selected)
            painter.fillRect(area, palette().color(QPalette::Highlight));
        // Each segment after the first gets a divider on its left edge.
        if (i > 0) {
            painter.setPen(border);
            painter.drawLine(area.topLeft(), area.bottomLeft());
        }
        painter.setPen(palette().color(segment.Selected ? QPalette::HighlightedText : QPalette::ButtonText));
        painter.drawText(area, Qt::AlignCenter, segment.Caption);
    }
    // With the clip still on, half of the outline stroke would be cut off.
    painter.setClipping(false);
    painter.setPen(border);
    painter.drawPath(shape);
}

void SegmentedControl::mousePressEvent(QMouseEvent* event)
{
    // A press outside every segment, or with any button but the left one, leaves the selection as
    // it is.
    if (event->button() != Qt::LeftButton)
        return;
    for (int i = 0; i < SegmentCount(); ++i) {
        if (SegmentRect(i).contains(event->position().toPoint())) {
            SelectSegment(i);
            return;
        }
    }
}
