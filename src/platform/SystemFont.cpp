/*
 * Derives the font from the application's default, setting its size in pixels and its weight.
 */
#include "platform/SystemFont.h"

#include <QApplication>

QFont SystemFont(int size, bool bold)
{
    QFont font = QApplication::font();
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}
