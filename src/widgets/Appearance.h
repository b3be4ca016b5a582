#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <optional>

class QComboBox;
class QWidget;

// The "System" font at a design size. Design sizes are taken as pixels: the
// fixed layouts were measured that way, and point sizes would overflow them.
QFont SystemFont(int size, bool bold = false);

// Makes the application's font take emoji from the colour emoji font: the
// system's own fallback may pick the outline one the printed pages need.
void PreferColourEmoji();

// A control's text colour and, when given, its background colour.
void SetColors(QWidget* widget, QColor text, std::optional<QColor> background = {});

// A window's own background colour.
void SetBackground(QWidget* window, QColor colour);

// Places a window in the middle of the main screen's free area.
void CentreOnMainScreen(QWidget* window);

// The program's main window while it is shown, else nullptr.
QWidget* ShownMainWindow();

// Places a window centred over another one.
void CentreOver(QWidget* window, const QWidget* other);

// Shows a window without blocking any other and brings it to the front, back
// from minimised at its size and place.
void ShowInFront(QWidget* window);

// A text area's selection shows only while its window is active.
void HideInactiveSelection(QWidget* area);

// Keeps every control under root out of the Tab key's walk; a click still
// gives the focus to those that take it.
void RemoveFromTabChain(QWidget* root);

// A text and the width it has to fit in.
struct TextWidth {
    QString text;
    int width;
};

// The font stepped down until every text fits its width.
QFont FontToFit(QFont font, const QList<TextWidth>& texts);

// Steps the control's font down until text fits within width, so a caption
// is never cut off where the System font is wider than the layout allows.
void ShrinkFontToFit(QWidget* control, const QString& text, int width);

// The same for a drop-down at its current size: every row fits its text field.
void ShrinkFontToFit(QComboBox* list);

// Gives every control the smallest font size among them, so controls that
// stand together read alike.
void UseSmallestFontSize(const QList<QWidget*>& controls);

// What a control shows of a text: each line cut after lineLimit characters
// and the whole after totalLimit, each cut ending in "…", since laying out a
// text of megabytes takes seconds. The text itself is returned when nothing
// is cut; the stored text is never touched.
QString ShortenedText(const QString& text, qsizetype lineLimit, qsizetype totalLimit);
