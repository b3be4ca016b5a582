#include "core/FontFallback.h"

#include <QFontInfo>

QFont WithFallback(const QFont& font, const QStringList& families)
{
    QFont result = font;
    // A family list skips names that are only the system's aliases (as
    // "Helvetica" often is), so it starts with the face the font stands for.
    result.setFamilies(QStringList{QFontInfo(font).family()} + families);
    return result;
}
