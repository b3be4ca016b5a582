#pragma once

#include <QFont>

// The "System" font at a design size. Design sizes are taken as pixels: the
// fixed layouts were measured that way, and point sizes would overflow them.
QFont SystemFont(int size, bool bold = false);
