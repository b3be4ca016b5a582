/*
 * Paints a rounded button whose fill and text colours come from a Style by state. Disabled takes
 * precedence over pressed, pressed over hover, and hover over normal.
 */
#include "widgets/CustomButton.h"

#include <QPainter>
#include <QPainterPath>

CustomButton::Style CustomButton::Filled(QColor fill)
{
    Style style;
    style.ButtonColor = style.ButtonDownColor = style.DisabledButtonColor = fill;
    style.ButtonHoverColor = style.FocusColor = fill;
    return style;
}

CustomButton::CustomButton(const QString& caption, const Style& style, QWidget* parent)
    : QAbstractButton(parent), m_style(style)
{
    setText(caption);
    setFocusPolicy(Qt::NoFocus);
    // Hover repaints on enter and leave are asked for only when the style has a hover colour.
    setAttribute(Qt::WA_Hover, m_style.HasHoverColor);
    // QAbstractButton emits clicked only for an enabled button, so Pressed never fires while
    // disabled.
    connect(this, &QAbstractButton::clicked, this, &CustomButton::Pressed);
}

QColor CustomButton::CurrentFillColor() const
{
    if (!isEnabled())
        return m_style.DisabledButtonColor;
    if (isDown())
        return m_style.ButtonDownColor;
    if (m_style.HasHoverColor && underMouse())
        return m_style.ButtonHoverColor;
    return m_style.ButtonColor;
}

QColor CustomButton::CurrentTextColor() const
{
    return isEnabled() ? m_style.TextColor : m_style.DisabledTextColor;
}

QSize CustomButton::sizeHint() const
{
    // 12 pixels of padding on each side, 6 above and 6 below the text.
    return QSize(fontMetrics().horizontalAdvance(text()) + 24, fontMetrics().height() + 12);
}

void CustomButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased edge inside the widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The arc size is the corner's diameter; keep it within the button.
    const qreal radius = qMin<qreal>(m_style.ArcSize / 2.0, qMin(area.width(), area.height()) / 2.0);
    QPainterPath shape;
    shape.addRoundedRect(area, radius, radius);
    painter.fillPath(shape, CurrentFillColor());
    painter.setPen(CurrentTextColor());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
