#pragma once

#include "core/Result.h"

#include <QString>

// A new, empty file "<destination>.XXXXXX.tmp" beside a destination, filled
// and then renamed over it. It stays locked while this object holds it, so
// that the start-up clean-up of another copy of the program leaves it alone,
// and it is removed (with any side files SQLite made) unless it was put in place.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // The error carries the system's words only.
    Result<void> Create(const QString& destination);
    QString Path() const { return m_path; }
    int FileDescriptor() const { return m_fd; }
    // Gives the file fd the destination's permissions, or a new file's usual
    // ones (what the umask leaves) when there is none: for files the user
    // keeps, unlike the program's own, which stay private.
    static void TakePermissionsOf(int fd, const QString& destination);
    // After the file was renamed into place: nothing is left to remove.
    void Release();

    // "<destination>.XXXXXX.tmp", its file name cut where the whole would be
    // longer than the folder's file system allows.
    static QString NameTemplate(const QString& destination);

    // Removes what killed writers left beside `destination`: temporary files
    // of our own pattern that no running writer holds.
    static void RemoveLeftovers(const QString& destination);

private:
    QString m_path;
    int m_fd = -1;
};
