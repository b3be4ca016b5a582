#pragma once

#include "core/FileError.h"
#include "core/TemporaryFile.h"

#include <QString>

#include <functional>
#include <optional>

class WorkProgress;

// A copy of a database file, written into a temporary file beside its
// destination and renamed over it only when complete, so a failure at any
// step leaves the destination as it was. A destination that is a symbolic
// link stays one: the file it points to is replaced.
class FileCopy {
public:
    FileCopy(const QString& source, const QString& destination);
    FileCopy(const FileCopy&) = delete;
    FileCopy& operator=(const FileCopy&) = delete;

    // Writes the whole copy beside the destination and makes it durable. A
    // source with side files (a journal or a WAL) is read through SQLite, so
    // the copy holds its committed content; any other is copied byte for byte,
    // counting the bytes into progress when given and failing when it is cancelled.
    std::optional<FileError> Write(WorkProgress* progress = nullptr);
    // Renames the written copy over the destination.
    std::optional<FileError> PutInPlace();

    // Write, then PutInPlace.
    static std::optional<FileError> Copy(const QString& source, const QString& destination,
                                         WorkProgress* progress = nullptr);
    // True when both paths name one existing file, however they are spelt.
    static bool SameFile(const QString& a, const QString& b);
    // Atomically replaces `to` with `from`. SQLite's side files beside `to`
    // belong to the old file and would be read into the new one, so they go
    // first. The error carries the system's words only.
    static std::optional<FileError> RenameOver(const QString& from, const QString& to);
    // The file a chain of symbolic links ends at; the path itself when it is no link.
    static QString LinkTarget(const QString& path);
    // Fails when something other than a regular file, or a link to one, is at path.
    static std::optional<FileError> RequireRegularFile(const QString& path);

    // Tests fail a chosen step through this hook, or act just before it.
    enum class Step { Open, Rename };
    static void SetHook(std::function<std::optional<FileError>(Step)> hook);

private:
    std::optional<FileError> copyBytes(int out, WorkProgress* progress);
    std::optional<FileError> copyThroughSqlite();

    QString m_source;
    QString m_destination;
    TemporaryFile m_temporary; // holds a written copy until it is put in place
};
