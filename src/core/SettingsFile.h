#pragma once

#include "core/FileError.h"
#include "core/Result.h"

#include <QString>

#include <optional>

// "PellomirSettings.txt": one UTF-8 line, the report name.
namespace SettingsFile {

struct ReadResult {
    std::optional<QString> firstLine; // none when the file is missing or empty
    std::optional<FileError> error;   // a read failure, or text that isn't UTF-8
};

// The first line, trimmed. Text that is not valid UTF-8 is read as Latin-1 so
// nothing is lost, and reported as an error alongside the line. Something
// other than a regular file is not read: an error.
ReadResult Read(const QString& path);

// Replaces the file with the trimmed text and a line ending, all or nothing.
// Something other than a regular file in its place is left alone, with an error.
Result<void> Write(const QString& path, const QString& text);

}
