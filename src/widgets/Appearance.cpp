/*
 * Helpers that set widget fonts, colours, focus behaviour and placement on screen, and that
 * shorten long text for display. The font helpers work in pixel sizes. FontToFit shrinks a font
 * one pixel at a time until every given text fits its width, and the ShrinkFontToFit overloads
 * feed it one text or every row of a combo box. ShortenedText cuts each line and then the whole
 * text, marking each cut with an ellipsis.
 */
#include "widgets/Appearance.h"

#include "core/FontFallback.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <algorithm>
#include <limits>

// The application font with a pixel size, which replaces any point size it had.
QFont SystemFont(int size, bool bold)
{
    QFont font = QApplication::font();
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

void PreferColourEmoji()
{
    QApplication::setFont(WithFallback(QApplication::font(), {QStringLiteral("Noto Color Emoji")}));
}

// The text colour goes to the window, text and button roles; the background, when given, goes to
// both Base and Window.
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
    // Without auto fill the Window colour of the palette is not painted behind the widget.
    window->setAutoFillBackground(true);
}

void CentreOnMainScreen(QWidget* window)
{
    // Nothing moves when there is no primary screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

QWidget* ShownMainWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(window) && window->isVisible())
            return window;
    }
    return nullptr;
}

void CentreOver(QWidget* window, const QWidget* other)
{
    // A window not shown yet has no frame; it gets one like the other's, and
    // move() places the frame.
    const QSize frame = other->frameGeometry().size() - other->geometry().size();
    window->move(other->frameGeometry().center() - QRect(QPoint(), window->size() + frame).center());
}

void ShowInFront(QWidget* window)
{
    // Showing, raising and activating leave a minimised window iconic. Only
    // the minimised state is dropped, so a maximised window stays maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void HideInactiveSelection(QWidget* area)
{
    QPalette palette = area->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Text));
    area->setPalette(palette);
}

void RemoveFromTabChain(QWidget* root)
{
    for (QWidget* control : root->findChildren<QWidget*>()) {
        if (control->focusPolicy() != Qt::NoFocus)
            control->setFocusPolicy(Qt::ClickFocus);
    }
}

namespace {

// The room for a row's text: the style draws it a pixel in from each side of
// the edit field.
int RowTextWidth(const QComboBox* list)
{
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.frame = list->hasFrame();
    return list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width() - 2;
}

}

QFont FontToFit(QFont font, const QList<TextWidth>& texts)
{
    // A font set in points has pixel size -1; the real pixel size is taken first so the loop can
    // step down by pixels.
    if (font.pixelSize() <= 0)
        font.setPixelSize(QFontInfo(font).pixelSize());
    const auto fits = [&] {
        const QFontMetrics metrics(font);
        return std::all_of(texts.begin(), texts.end(),
                           [&](const TextWidth& t) { return metrics.horizontalAdvance(t.text) <= t.width; });
    };
    // Stops at 8 pixels even if some text still does not fit. For example, 12 pixels tries 11, 10
    // and so on until all texts fit.
    while (font.pixelSize() > 8 && !fits())
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

void ShrinkFontToFit(QWidget* control, const QString& text, int width)
{
    control->setFont(FontToFit(control->font(), {{text, width}}));
}

void ShrinkFontToFit(QComboBox* list)
{
    // Every row shares the one edit-field width.
    const int width = RowTextWidth(list);
    QList<TextWidth> rows;
    for (int row = 0; row < list->count(); ++row)
        rows.append({list->itemText(row), width});
    list->setFont(FontToFit(list->font(), rows));
}

void UseSmallestFontSize(const QList<QWidget*>& controls)
{
    // Takes the smallest pixel size actually used. An empty list leaves every control unchanged.
    int size = std::numeric_limits<int>::max();
    for (const QWidget* control : controls)
        size = std::min(size, QFontInfo(control->font()).pixelSize());
    for (QWidget* control : controls) {
        QFont font = control->font();
        font.setPixelSize(size);
        control->setFont(font);
    }
}

// A cut that never splits a surrogate pair.
static QString Head(QStringView text, qsizetype length)
{
    // With length 5 and a high surrogate at index 4, only 4 characters are kept. An ellipsis is
    // always appended, so the result can be one longer than length.
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate())
        --length;
    return text.first(length).toString() + QChar(0x2026);
}

QString ShortenedText(const QString& text, qsizetype lineLimit, qsizetype totalLimit)
{
    // Text within both limits cannot need a cut.
    if (text.size() <= qMin(lineLimit, totalLimit))
        return text;
    QString shown;
    bool cut = false;
    // Stops adding lines once the total passes totalLimit. A trailing newline yields one last
    // empty line.
    for (qsizetype start = 0; start <= text.size() && shown.size() <= totalLimit;) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).sliced(start, end - start);
        // For example, "abcdef" with lineLimit 4 becomes "abcd…".
        cut = cut || line.size() > lineLimit;
        shown += line.size() > lineLimit ? Head(line, lineLimit) : line.toString();
        if (end < text.size())
            shown += u'\n';
        start = end + 1;
    }
    // The total cut can fall after the ellipses of earlier line cuts.
    if (shown.size() > totalLimit)
        return Head(shown, totalLimit);
    // When no line was cut, shown holds the same text as the input, so the input is returned.
    return cut ? shown : text;
}
