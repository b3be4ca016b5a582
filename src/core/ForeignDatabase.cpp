#include "core/ForeignDatabase.h"

bool ForeignDatabase::Open(const QString& path, const QString& scratch)
{
    m_path = path;
    if (auto notRegular = SqliteDatabase::NotRegular(path)) {
        m_error = *notRegular;
        return false;
    }
    QString readFrom = path;
    if (FileCopy::NeedsRecovery(path)) {
        m_copy = std::make_unique<FileCopy>(path, scratch);
        if (auto error = m_copy->Write()) {
            m_error = error->message;
            return false;
        }
        readFrom = m_copy->path();
    }
    if (!m_db.open(readFrom, SqliteDatabase::Mode::ReadOnly)) {
        m_error = m_db.lastError();
        return false;
    }
    return true;
}

void ForeignDatabase::RecoverOriginal()
{
    if (!m_copy)
        return;
    SqliteDatabase original;
    try {
        if (original.open(m_path, SqliteDatabase::Mode::Existing))
            original.exec(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
    } catch (const SqliteError&) {
        // It was read from its copy; SQLite recovers it when it next opens it.
    }
}
