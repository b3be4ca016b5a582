#pragma once

#include "core/ByteCopy.h"
#include "core/Result.h"
#include "core/Sqlite.h"
#include "core/TemporaryFile.h"

#include <QString>

#include <optional>

// A database file the program did not write, read so that reading it changes
// nothing there. SQLite could wait on it for ever where a pipe or a device
// stands in for it or its side files, so those are refused. SQLite recovers a
// database as it opens it: it rolls back a journal left beside it and, on
// closing, writes a WAL into it, even when what it read turns out to be
// damaged. A file it would recover, or leave files beside (WAL mode), is read
// from a recovered copy instead: the file is copied with its journal or WAL
// into a scratch file beside `scratch` (a path in the data folder), where
// SQLite recovers it and puts it in the rollback journal mode of our own
// files; that copy holds the committed content and needs no file beside it.
// SQLite's recovery needs the copy to have a name, so the scratch file has
// one; a kill leaves it for the start-up clean-up of the data folder, and it
// is removed when this object goes. Its connection has SQLite's defences for
// files of unknown origin.
class ForeignDatabase {
public:
    // Fails on what SQLite could wait on for ever when it opens the database
    // at path: anything but a regular file (or a link to one) there, or
    // anything but a regular file where its journal, WAL or shared memory
    // would be. The message says "<name> is not a regular file".
    static Result<void> RequireRegular(const QString& path);
    // True when opening the database at path would make SQLite change it or
    // leave files beside it: a journal or a WAL beside it, or WAL mode.
    static bool NeedsRecovery(const QString& path);

    // Finds the file that holds path's committed content: path itself, or
    // its recovered copy, written now, counting the bytes into count. A
    // failure to write the copy says so: "no room in the data folder to read
    // <name> safely: ...". The checks of RequireRegular are the caller's.
    Result<void> FindContent(const QString& path, const QString& scratch, ByteCount& count);
    // Where FindContent found the content; valid while this object lives.
    QString ContentPath() const { return m_readFrom; }

    // Checks the file, finds its content and opens a connection that reads it.
    Result<void> Open(const QString& path, const QString& scratch);
    SqliteDatabase& Connection() { return m_db; }

    // For the program's own database only, once its copy has been read in
    // full: lets SQLite recover the file itself, as opening it would have, so
    // no journal or WAL stays beside it. A file the user chose is only read.
    void RecoverOriginal();

private:
    Result<void> WriteCopy(ByteCount& count);
    Result<void> CopySideFiles(ByteCount& count);
    Result<void> RecoverCopy();
    WriteFailure CannotWrite() const;

    QString m_path;
    QString m_readFrom;
    std::optional<TemporaryFile> m_copy;
    SqliteDatabase m_db;
};
