#pragma once

#include "core/FileError.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// A byte-for-byte copy of a file, written into a temporary file beside its
// destination and renamed over it only when complete, so a failure at any
// step leaves the destination as it was.
class FileCopy {
public:
    FileCopy(const QString& source, const QString& destination);
    // Drops a copy that was never put in place.
    ~FileCopy();
    FileCopy(const FileCopy&) = delete;
    FileCopy& operator=(const FileCopy&) = delete;

    // Writes the whole copy beside the destination and makes it durable.
    std::optional<FileError> Write();
    // Renames the written copy over the destination.
    std::optional<FileError> PutInPlace();

    // Write, then PutInPlace.
    static std::optional<FileError> Copy(const QString& source, const QString& destination);
    // True when both paths name one existing file, however they are spelt.
    static bool SameFile(const QString& a, const QString& b);
    // Atomically replaces `to` with `from`; the error carries the system's words only.
    static std::optional<FileError> RenameOver(const QString& from, const QString& to);

    // Tests fail a chosen step through this hook, or act just before it.
    enum class Step { Open, Rename };
    static void SetHook(std::function<std::optional<FileError>(Step)> hook);

private:
    QString m_source;
    QString m_destination;
    QByteArray m_temporary; // set while a written copy waits to be put in place
};
