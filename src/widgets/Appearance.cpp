#include "widgets/Appearance.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

QFont SystemFont(int size, bool bold)
{
    QFont font = QApplication::font();
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

void SetColors(QWidget* widget, QColor text, std::optional<QColor> background)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    if (background) {
        palette.setColor(QPalette::Base, *background);
        palette.setColor(QPalette::Window, *background);
    }
    widget->setPalette(palette);
}

void SetBackground(QWidget* window, QColor colour)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void RemoveFromTabChain(QWidget* root)
{
    for (QWidget* control : root->findChildren<QWidget*>()) {
        if (control->focusPolicy() != Qt::NoFocus)
            control->setFocusPolicy(Qt::ClickFocus);
    }
}

void ShrinkFontToFit(QWidget* control, const QString& text, int width)
{
    QFont font = control->font();
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    control->setFont(font);
}

// A cut that never splits a surrogate pair.
static QString head(QStringView text, qsizetype length)
{
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate())
        --length;
    return text.first(length).toString() + QChar(0x2026);
}

QString ShortenedText(const QString& text, qsizetype lineLimit, qsizetype totalLimit)
{
    if (text.size() <= qMin(lineLimit, totalLimit))
        return text;
    QString shown;
    bool cut = false;
    for (qsizetype start = 0; start <= text.size() && shown.size() <= totalLimit;) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).sliced(start, end - start);
        cut = cut || line.size() > lineLimit;
        shown += line.size() > lineLimit ? head(line, lineLimit) : line.toString();
        if (end < text.size())
            shown += u'\n';
        start = end + 1;
    }
    if (shown.size() > totalLimit)
        return head(shown, totalLimit);
    return cut ? shown : text;
}
