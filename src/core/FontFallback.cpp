#include "core/FontFallback.h"

#include <QFontInfo>
#include <QStringList>

QFont WithFallback(const QFont& font, const QString& family)
{
    QFont result = font;
    // A family list skips names that are only the system's aliases (as
    // "Helvetica" often is), so it starts with the face the font stands for.
    result.setFamilies({QFontInfo(font).family(), family});
    return result;
}
