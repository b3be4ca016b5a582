/*
 * Wraps the SQLite C API in objects that own their handles: SqliteDatabase opens and closes one
 * connection, SqliteStatement prepares, binds, steps and reads one statement on it, and a failing
 * call throws SqliteError. ErrorOf builds each thrown message and reads memoryBound, which a live
 * SqliteMemoryBound sets, so running out of memory under a bound names that bound. A check
 * installed through SetStopCheck interrupts a running statement, and ErrorOf words that interrupt
 * as a stop.
 */
#include "core/Sqlite.h"

#include <QFile>

#include <sqlite3.h>

#include <atomic>
#include <utility>

SqliteError::SqliteError(const QString& message) : std::runtime_error(message.toStdString()) {}

// How far SQLite's memory may grow under the SqliteMemoryBound alive; 0
// without one.
static std::atomic<qint64> memoryBound{0};

// Reads db's last error. A bound of 536870912 bytes is a whole multiple of 1 << 20 and reads "512
// MB" (536870912 >> 20); 1000000 is not and reads "1000000 bytes".
static QString ErrorOf(sqlite3* db)
{
    // Only a stop check interrupts a statement, and SQLite's own message for that
    // is just "interrupted".
    if (sqlite3_errcode(db) == SQLITE_INTERRUPT)
        return QStringLiteral("the query ran too long and was stopped");
    // Under a bound SQLite runs out of memory long before the system does.
    if (const qint64 bound = memoryBound.load(); bound > 0 && sqlite3_errcode(db) == SQLITE_NOMEM)
        return QStringLiteral("the query needed more than %1 of memory and was stopped")
            .arg(bound % (1 << 20) == 0 ? QStringLiteral("%1 MB").arg(bound >> 20)
                                        : QStringLiteral("%1 bytes").arg(bound));
    return QString::fromUtf8(sqlite3_errmsg(db));
}

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql) : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    // The byte length is passed, so SQLite needs no terminator; with no tail pointer anything
    // after the first statement is ignored. A failure throws from the constructor, so the
    // destructor never runs for it.
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        throw SqliteError(ErrorOf(db));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

int SqliteStatement::ParameterIndex(const char* name) const
{
    const int index = sqlite3_bind_parameter_index(m_stmt, name);
    // SQLite numbers parameters from 1, so 0 means no parameter has that name, prefix included.
    if (index == 0)
        throw SqliteError(QStringLiteral("no parameter named %1").arg(QLatin1String(name)));
    return index;
}

void SqliteStatement::Bind(int index, qint64 value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        throw SqliteError(ErrorOf(m_db));
}

// The length is counted in bytes: "héllo" is 5 UTF-16 units, so 10 bytes.
void SqliteStatement::Bind(int index, const QString& value)
{
    // SQLite converts to UTF-8 as it stores the row; no copy of ours first.
    if (sqlite3_bind_text64(m_stmt, index, reinterpret_cast<const char*>(value.utf16()),
                            sqlite3_uint64(value.size()) * sizeof(char16_t), SQLITE_STATIC, SQLITE_UTF16)
        != SQLITE_OK)
        throw SqliteError(ErrorOf(m_db));
}

bool SqliteStatement::Step()
{
    // Every other code throws, among them SQLITE_INTERRUPT from the stop check and SQLITE_NOMEM
    // under a memory bound.
    switch (sqlite3_step(m_stmt)) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        return false;
    default:
        throw SqliteError(ErrorOf(m_db));
    }
}

void SqliteStatement::Reset()
{
    // Rewinds first, then drops all bindings, so a borrowed text from the last run is no longer
    // referenced and an unbound parameter reads as NULL.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::ColumnIndex(const char* name) const
{
    const int count = sqlite3_column_count(m_stmt);
    for (int i = 0; i < count; ++i) {
        // Names match without regard to case and the first match wins; the scan repeats on every
        // call.
        if (sqlite3_stricmp(sqlite3_column_name(m_stmt, i), name) == 0)
            return i;
    }
    throw SqliteError(QStringLiteral("no such column: %1").arg(QLatin1String(name)));
}

qint64 SqliteStatement::ColumnInt64(int index) const
{
    return sqlite3_column_int64(m_stmt, index);
}

QString SqliteStatement::ColumnText(int index) const
{
    const std::string_view bytes = ColumnBytes(index);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

std::string_view SqliteStatement::ColumnBytes(int index) const
{
    // The text is fetched before its byte count, so the count is that of the UTF-8 form; a NULL
    // column gives an empty view, and ColumnText an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
    return text ? std::string_view(text, size_t(sqlite3_column_bytes(m_stmt, index))) : std::string_view();
}

// Passing -1 reads each current limit without changing it, so the destructor can put both back;
// m_before keeps the earlier bound, so nested bounds restore in turn.
SqliteMemoryBound::SqliteMemoryBound(qint64 bytes)
    : m_hard(sqlite3_hard_heap_limit64(-1)), m_soft(sqlite3_soft_heap_limit64(-1)),
      m_before(memoryBound.exchange(bytes))
{
    // The limit counts from what SQLite already uses: 3 MB in use and a 512 MB bound give a hard
    // limit of 515 MB.
    sqlite3_hard_heap_limit64(sqlite3_memory_used() + bytes);
}

SqliteMemoryBound::~SqliteMemoryBound()
{
    memoryBound.store(m_before);
    // Setting the hard limit moved the soft one with it.
    sqlite3_hard_heap_limit64(m_hard);
    sqlite3_soft_heap_limit64(m_soft);
}

SqliteDatabase::~SqliteDatabase()
{
    Close();
}

Result<void> SqliteDatabase::Open(const QString& path, Mode mode)
{
    Close();
    // A connection lives within one call on one thread, so SQLite's own
    // locking around every column read is pure cost.
    const int flags = SQLITE_OPEN_NOMUTEX
                      | (mode == Mode::ReadOnly   ? SQLITE_OPEN_READONLY
                         : mode == Mode::Existing ? SQLITE_OPEN_READWRITE
                                                  : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) == SQLITE_OK)
        return {};
    // The message lives in the handle SQLite usually gives even on failure, so it is read before
    // Close frees it; a null handle means none could be allocated.
    const Failure error{m_db ? ErrorOf(m_db) : QStringLiteral("out of memory")};
    Close();
    return error;
}

Result<void> SqliteDatabase::Defend()
{
    const bool defended = sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) == SQLITE_OK
                          && sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) == SQLITE_OK
                          && sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr) == SQLITE_OK
                          && sqlite3_exec(m_db, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (defended)
        return {};
    return Failure{ErrorOf(m_db)};
}

void SqliteDatabase::Close()
{
    // sqlite3_close_v2 accepts a null handle, so Close may run twice, as from Open and then the
    // destructor; clearing m_stop makes a later Open start with no check.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_stop = nullptr;
}

void SqliteDatabase::Exec(const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocates the error text; it is copied into a QString before sqlite3_free
        // releases it.
        const QString message = error ? QString::fromUtf8(error) : ErrorOf(m_db);
        sqlite3_free(error);
        throw SqliteError(message);
    }
}

std::function<bool()> SqliteDatabase::SetStopCheck(int steps, std::function<bool()> stop)
{
    // After the swap stop holds the old check, which is returned. The handler gets the address of
    // m_stop, so it calls whatever check is current; true makes SQLite interrupt the statement.
    std::swap(m_stop, stop);
    if (m_stop)
        sqlite3_progress_handler(
            m_db, steps, [](void* check) { return int((*static_cast<std::function<bool()>*>(check))()); }, &m_stop);
    else
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    return stop;
}

QStringList SqliteDatabase::SideFiles(const QString& path)
{
    return {path + QStringLiteral("-journal"), path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
}
