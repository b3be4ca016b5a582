#pragma once

#include "core/FileError.h"

#include <QString>

#include <optional>

// A new file beside a destination that a writer fills by name and that is
// renamed over the destination only once complete. Until then the
// destination stays as it was; a file never put in place is removed.
class TemporaryBeside {
public:
    explicit TemporaryBeside(const QString& destination);
    ~TemporaryBeside();
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    // Makes the empty file under a new name, with the permissions the
    // destination has, or those of any new file when there is none.
    std::optional<FileError> Create();
    QString Path() const { return m_path; }
    std::optional<FileError> PutInPlace();

private:
    QString m_destination;
    QString m_path; // set while the file waits to be put in place
};
