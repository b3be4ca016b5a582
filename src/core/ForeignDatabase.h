#pragma once

#include "core/FileCopy.h"
#include "core/Sqlite.h"

#include <QString>

#include <memory>

// A connection for reading a database file that may come from anywhere,
// made so that reading it changes nothing there. SQLite recovers a database
// as it opens it: it rolls back a journal left beside it and, on closing,
// writes a WAL into it, even when what it read turns out to be damaged. A
// file it would recover, or leave files beside (WAL mode), is read from a
// recovered copy made beside `scratch` instead.
class ForeignDatabase {
public:
    // Reporting form: false on failure, lastError() tells why.
    bool Open(const QString& path, const QString& scratch);
    QString lastError() const { return m_error; }
    SqliteDatabase& connection() { return m_db; }

    // For the program's own database only, once its copy has been read in
    // full: lets SQLite recover the file itself, as opening it would have, so
    // no journal or WAL stays beside it. A file the user chose is only read.
    void RecoverOriginal();

private:
    QString m_path;
    QString m_error;
    std::unique_ptr<FileCopy> m_copy;
    SqliteDatabase m_db;
};
