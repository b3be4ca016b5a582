#pragma once

#include "core/FileError.h"
#include "core/Result.h"
#include "core/TemporaryFile.h"

#include <QString>

#include <functional>
#include <optional>

class WorkProgress;

// Copies of a database file; the source never changes. A source that SQLite
// would recover as it opens it (NeedsRecovery) is copied with its journal or
// WAL into a scratch file in the data folder, where SQLite recovers it and
// puts it in the rollback journal mode of our own files: that copy holds the
// committed content and needs no file beside it. SQLite's recovery needs the
// copy to have a name, so the scratch file has one; a kill leaves it for the
// start-up clean-up of the data folder.
class FileCopy {
public:
    // Tests fail a chosen step through a hook, or act just before it.
    enum class Step { Open, Sync, Rename };
    using Hook = std::function<Result<void>(Step)>;

    // A recovered copy of source, made beside `scratch` (a path in the data
    // folder) for reading, and removed when this object goes.
    FileCopy(const QString& source, const QString& scratch);
    FileCopy(const FileCopy&) = delete;
    FileCopy& operator=(const FileCopy&) = delete;

    // Writes and recovers the copy. A failure to write it says so: "no room
    // in the data folder to read <name> safely: ...".
    std::optional<FileError> Write();
    QString path() const { return m_copy.path(); }

    // True when opening the database at path would make SQLite change it or
    // leave files beside it: a journal or a WAL beside it, or WAL mode.
    static bool NeedsRecovery(const QString& path);

    // Replaces destination with a copy of source through a WholeFile, so a
    // failure, a cancel or a kill leaves it as it was and nothing beside it.
    // A source that needs recovery is read from its recovered copy beside
    // `scratch`; any other source is copied byte for byte. A destination that
    // is a symbolic link stays one: the file it points to is replaced. Counts
    // the bytes copied into progress, when given, and fails when it is
    // cancelled before the copy is put in place.
    static Result<void> Copy(const QString& source, const QString& destination, const QString& scratch,
                             WorkProgress* progress = nullptr, const Hook& hook = {});

private:
    struct ByteCount;
    using WriteFailure = std::function<FileError(int error)>;
    static std::optional<FileError> copyBytes(const QString& from, int out, ByteCount& count,
                                              const WriteFailure& writeFailure);
    std::optional<FileError> write(ByteCount& count);
    std::optional<FileError> copySideFiles(ByteCount& count);
    std::optional<FileError> recover();
    WriteFailure cannotWrite() const;

    QString m_source;
    QString m_scratch;
    TemporaryFile m_copy;
};
