#pragma once

#include <QHash>
#include <QString>

#include <stdexcept>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// A small RAII layer over the SQLite C API. Failures throw SqliteError with
// SQLite's own message; values only ever travel as bound parameters.
class SqliteError : public std::runtime_error {
public:
    explicit SqliteError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // A named parameter's index, looked up once and bound by it per row.
    int parameterIndex(const char* name) const;
    void bind(int index, qint64 value);
    // The text is not copied: it must stay alive and unchanged until step().
    void bind(int index, const QString& value);
    // Runs to the next row; false once past the last one.
    bool step();
    void reset();

    int columnIndex(const char* name) const;
    qint64 columnInt64(int index) const;
    QString columnText(int index) const;
    // The column's UTF-8 bytes, valid until the next step.
    std::string_view columnBytes(int index) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

class SqliteDatabase {
public:
    enum class Mode { ReadOnly, Create };

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Reporting form: false on failure, lastError() tells why.
    bool open(const QString& path, Mode mode);
    void close();
    QString lastError() const;

    void exec(const QString& sql);
    void begin() { exec(QStringLiteral("BEGIN")); }
    void commit() { exec(QStringLiteral("COMMIT")); }
    void rollback() { exec(QStringLiteral("ROLLBACK")); }
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    QString m_openError;
};
