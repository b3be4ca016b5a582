#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;

// The "System" font at a design size. Design sizes are taken as pixels: the
// fixed layouts were measured that way, and point sizes would overflow them.
QFont SystemFont(int size, bool bold = false);

// A control's text colour and, when given, its background colour.
void SetColors(QWidget* widget, QColor text, std::optional<QColor> background = {});

// A window's own background colour.
void SetBackground(QWidget* window, QColor colour);

// Keeps every control under root out of the Tab key's walk; a click still
// gives the focus to those that take it.
void RemoveFromTabChain(QWidget* root);

// Steps the control's font down until text fits within width, so a caption
// is never cut off where the System font is wider than the layout allows.
void ShrinkFontToFit(QWidget* control, const QString& text, int width);

// What a control shows of a text: each line cut after lineLimit characters
// and the whole after totalLimit, each cut ending in "…", since laying out a
// text of megabytes takes seconds. The text itself is returned when nothing
// is cut; the stored text is never touched.
QString ShortenedText(const QString& text, qsizetype lineLimit, qsizetype totalLimit);
