#pragma once

#include <QFont>
#include <QString>

// The font with a family to take the characters its face lacks from,
// before the system's own fallbacks.
QFont WithFallback(const QFont& font, const QString& family);
