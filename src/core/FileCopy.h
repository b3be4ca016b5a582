#pragma once

#include "core/FileError.h"
#include "core/Result.h"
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
    // Where the copy is made: beside the file that a link at the destination
    // leads to, for a copy put in place there, or beside the destination as
    // given, for a scratch copy that is only read.
    enum class Beside { LinkTarget, GivenPath };
    // Tests fail a chosen step through a hook, or act just before it.
    enum class Step { Open, Rename };
    using Hook = std::function<Result<void>(Step)>;

    FileCopy(const QString& source, const QString& destination, Beside beside = Beside::LinkTarget, Hook hook = {});
    FileCopy(const FileCopy&) = delete;
    FileCopy& operator=(const FileCopy&) = delete;

    // Writes the whole copy beside the destination; the source never changes.
    // A source that SQLite would recover as it opens it (NeedsRecovery) is
    // copied with its journal or WAL and the copy is recovered, then put in
    // the rollback journal mode of our own files, so that the copy holds the
    // committed content and needs no file beside it. Any other source is
    // copied byte for byte. Counts the bytes copied into progress, when
    // given, and fails when it is cancelled.
    std::optional<FileError> Write(WorkProgress* progress = nullptr);
    // The written copy, until it is put in place or this object goes.
    QString path() const { return m_temporary.path(); }
    // Makes the written copy durable and renames it over the destination.
    std::optional<FileError> PutInPlace();

    // True when opening the database at path would make SQLite change it or
    // leave files beside it: a journal or a WAL beside it, or WAL mode.
    static bool NeedsRecovery(const QString& path);

    // Write, then PutInPlace.
    static Result<void> Copy(const QString& source, const QString& destination, WorkProgress* progress = nullptr,
                             Hook hook = {});

private:
    struct ByteCount;
    std::optional<FileError> copyBytes(const QString& from, int out, const QString& destination, ByteCount& count);
    std::optional<FileError> copySideFiles(ByteCount& count);
    std::optional<FileError> recoverCopy();
    std::optional<FileError> reach(Step step) const { return m_hook ? m_hook(step).failure() : std::nullopt; }

    QString m_source;
    QString m_destination;
    TemporaryFile m_temporary; // holds a written copy until it is put in place
    Hook m_hook;
};
