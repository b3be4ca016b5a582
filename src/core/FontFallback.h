#pragma once

#include <QFont>
#include <QStringList>

// The font with families to take the characters its face lacks from, in
// order, before the system's own fallbacks.
QFont WithFallback(const QFont& font, const QStringList& families);
