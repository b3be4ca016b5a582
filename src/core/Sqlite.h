#pragma once

#include "core/Result.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <string_view>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

// A small RAII layer over the SQLite C API. Opening gives a Result; a failed
// statement throws SqliteError with SQLite's own message, which only
// SqliteSteps catches. Values only ever travel as bound parameters.
class SqliteError : public std::runtime_error {
public:
    explicit SqliteError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// Runs steps, a function that uses SQLite's statements and returns a
// Result<T>, and gives that Result, or SQLite's failure when a statement
// failed: the one place a thrown SqliteError becomes a Result.
template <typename Steps>
std::invoke_result_t<Steps&> SqliteSteps(Steps&& steps)
{
    try {
        return steps();
    } catch (const SqliteError& e) {
        return Failure{e.Message()};
    }
}

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // A named parameter's index, looked up once and bound by it per row.
    int ParameterIndex(const char* name) const;
    void Bind(int index, qint64 value);
    // The text is not copied: it must stay alive and unchanged until Step().
    void Bind(int index, const QString& value);
    // Runs to the next row; false once past the last one.
    bool Step();
    void Reset();

    int ColumnIndex(const char* name) const;
    qint64 ColumnInt64(int index) const;
    QString ColumnText(int index) const;
    // The column's UTF-8 bytes, valid until the next step.
    std::string_view ColumnBytes(int index) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// While alive, SQLite's memory in this process may grow by at most `bytes`;
// an allocation past that fails the statement with a message naming the
// bound ("the query needed more than 512 MB of memory and was stopped"). The
// bound is process-wide, so it is meant for the span of one read: no
// connection outlives the call that made it, and while long work reads on a
// worker thread the user-interface thread waits for it taking no input
// (BusyWork), so nothing else uses SQLite meanwhile; the bound is lifted after.
class SqliteMemoryBound {
public:
    explicit SqliteMemoryBound(qint64 bytes);
    ~SqliteMemoryBound();
    SqliteMemoryBound(const SqliteMemoryBound&) = delete;
    SqliteMemoryBound& operator=(const SqliteMemoryBound&) = delete;

private:
    qint64 m_hard;
    qint64 m_soft;
    qint64 m_before;
};

class SqliteDatabase {
public:
    // Existing: a file that must exist, opened for reading and writing as
    // SQLite recovers a database (a hot journal is rolled back, a WAL is read
    // and checkpointed); it falls back to reading only where the file cannot
    // be written. Create: a new or empty file of our own.
    enum class Mode { ReadOnly, Existing, Create };

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // A file that may come from elsewhere is opened through ForeignDatabase.
    Result<void> Open(const QString& path, Mode mode);
    // Turns on SQLite's defences for a file that may come from anywhere: no
    // schema tricks, no functions with side effects inside views or triggers,
    // no extensions, early checks of damaged pages. A file of our own making
    // needs none, and they would refuse its journal_mode=OFF.
    Result<void> Defend();
    void Close();

    void Exec(const QString& sql);
    void Begin() { Exec(QStringLiteral("BEGIN")); }
    void Commit() { Exec(QStringLiteral("COMMIT")); }
    void Rollback() { Exec(QStringLiteral("ROLLBACK")); }
    sqlite3* Handle() const { return m_db; }

    // Asked every `steps` steps of SQLite's machine while a statement runs;
    // true stops the statement with an error. It replaces the check that a
    // connection to a file of unknown origin starts with (ForeignDatabase).
    // No check (an empty one) never stops. Gives the check it replaced.
    std::function<bool()> SetStopCheck(int steps, std::function<bool()> stop);

    // The files SQLite keeps beside a database while it changes it.
    static QStringList SideFiles(const QString& path);

private:
    sqlite3* m_db = nullptr;
    std::function<bool()> m_stop;
};
