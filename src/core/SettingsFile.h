#pragma once

#include "core/Result.h"

#include <QString>

#include <optional>

// "PellomirSettings.txt": one UTF-8 line, the report name.
namespace SettingsFile {

// The first line, trimmed; none when the file is missing or empty. Text that
// is not valid UTF-8 is read as Latin-1, so no byte is lost. Something other
// than a regular file is not read: an error.
Result<std::optional<QString>> Read(const QString& path);

// Replaces the file with the trimmed text and a line ending, all or nothing.
// Something other than a regular file in its place is left alone, with an error.
Result<void> Write(const QString& path, const QString& text);

}
