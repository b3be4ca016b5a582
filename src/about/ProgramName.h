#pragma once

#include <QString>

// The program's name as the about box and the licence text show it: the
// program file's display name without its extension, or whole when it has
// none.
QString ProgramName(const QString& displayName);
// The same for the running program file.
QString ProgramName();
