#include "core/NoteStore.h"

#include "core/FileCopy.h"
#include "core/FileError.h"
#include "core/Sqlite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <unordered_map>
#include <cstdio>

namespace NoteStore {

namespace {

std::function<void(RewriteStep)>& rewriteHook()
{
    static std::function<void(RewriteStep)> hook;
    return hook;
}

void reach(RewriteStep step)
{
    if (rewriteHook())
        rewriteHook()(step);
}

// Where each field of a note sits in a statement, looked up by name once:
// the query's columns, or the insert's ":Name" parameters.
struct FieldIndexes {
    int Category, CompletionDate, Details, DueDate, EntryDate, Priority, Progress, Stage, StartedDate, Title;

    template <typename IndexOf>
    explicit FieldIndexes(IndexOf indexOf)
        : Category(indexOf("Category")), CompletionDate(indexOf("CompletionDate")), Details(indexOf("Details")),
          DueDate(indexOf("DueDate")), EntryDate(indexOf("EntryDate")), Priority(indexOf("Priority")),
          Progress(indexOf("Progress")), Stage(indexOf("Stage")), StartedDate(indexOf("StartedDate")),
          Title(indexOf("Title"))
    {
    }

    static FieldIndexes Columns(const SqliteStatement& query)
    {
        return FieldIndexes([&](const char* name) { return query.columnIndex(name); });
    }

    static FieldIndexes Parameters(const SqliteStatement& insert)
    {
        return FieldIndexes(
            [&](const char* name) { return insert.parameterIndex((std::string(":") + name).c_str()); });
    }
};

// Dates repeat across many rows; sharing one implicitly shared string per
// distinct value saves most of a large load's allocations.
class SharedTexts {
public:
    QString get(const SqliteStatement& q, int column)
    {
        const std::string_view bytes = q.columnBytes(column);
        if (bytes.empty() || bytes.size() > 32)
            return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        if (const auto found = m_texts.find(bytes); found != m_texts.end())
            return found->second;
        QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        if (m_texts.size() < 4096)
            m_texts.emplace(std::string(bytes), text);
        return text;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_texts;
};

// Loaded items come in blocks, one allocation each, and every item keeps
// its block alive: a large load then costs no heap block per item. An item
// that leaves the list early keeps its memory until its whole block goes.
class NoteBlocks {
public:
    NotePtr next()
    {
        if (m_used == m_size) {
            m_size = std::min(m_size * 2, 1024);
            m_block = std::make_shared<Note[]>(size_t(m_size));
            m_used = 0;
        }
        return NotePtr(m_block, &m_block[m_used++]);
    }

private:
    std::shared_ptr<Note[]> m_block;
    int m_size = 4;
    int m_used = 4;
};

NotePtr readNote(const SqliteStatement& q, const FieldIndexes& c, SharedTexts& dates, NoteBlocks& blocks)
{
    NotePtr note = blocks.next();
    note->Category = q.columnInt64(c.Category);
    note->CompletionDate = dates.get(q, c.CompletionDate);
    note->Details = q.columnText(c.Details);
    note->DueDate = dates.get(q, c.DueDate);
    note->EntryDate = dates.get(q, c.EntryDate);
    note->Priority = q.columnInt64(c.Priority);
    note->Progress = q.columnInt64(c.Progress);
    note->Stage = q.columnInt64(c.Stage);
    note->StartedDate = dates.get(q, c.StartedDate);
    note->Title = q.columnText(c.Title);
    return note;
}

void insertNote(SqliteStatement& insert, const FieldIndexes& p, const Note& note)
{
    insert.bind(p.Category, note.Category);
    insert.bind(p.CompletionDate, note.CompletionDate);
    insert.bind(p.Details, note.Details);
    insert.bind(p.DueDate, note.DueDate);
    insert.bind(p.EntryDate, note.EntryDate);
    insert.bind(p.Priority, note.Priority);
    insert.bind(p.Progress, note.Progress);
    insert.bind(p.Stage, note.Stage);
    insert.bind(p.StartedDate, note.StartedDate);
    insert.bind(p.Title, note.Title);
    insert.step();
    insert.reset();
}

constexpr char InsertSql[] =
    "INSERT INTO Note (Category, CompletionDate, Details, DueDate, EntryDate, Priority, Progress, Stage, "
    "StartedDate, Title) VALUES (:Category, :CompletionDate, :Details, :DueDate, :EntryDate, :Priority, "
    ":Progress, :Stage, :StartedDate, :Title)";

// A unique, empty file beside the destination for SQLite to fill.
QString reserveTemporaryFile(const QString& path)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX.tmp"));
    file.setAutoRemove(false);
    if (!file.open())
        throw SqliteError(QStringLiteral("cannot create a file in %1: %2")
                              .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), file.errorString()));
    return file.fileName();
}

void renameOver(const QString& from, const QString& to)
{
    reach(RewriteStep::Rename);
    if (auto error = FileCopy::RenameOver(from, to))
        throw *error;
}

// Fills the file at tempPath; returns the message of a failure, if any.
std::optional<QString> writeDatabase(const QString& tempPath, const NoteList& notes)
{
    SqliteDatabase db;
    try {
        reach(RewriteStep::Connect);
        if (!db.open(tempPath, SqliteDatabase::Mode::Create))
            throw SqliteError(db.lastError());
        // The file is a scratch copy until it is renamed into place, so a
        // rollback journal would protect nothing.
        db.exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        reach(RewriteStep::CreateTable);
        db.exec(QString::fromLatin1(CreateTableSql));
        reach(RewriteStep::Begin);
        db.begin();
    } catch (const SqliteError& e) {
        return QStringLiteral("Database error: ") + e.message();
    }
    try {
        SqliteStatement insert(db.handle(), QString::fromLatin1(InsertSql));
        const FieldIndexes parameters = FieldIndexes::Parameters(insert);
        for (const NotePtr& note : notes) {
            reach(RewriteStep::Insert);
            insertNote(insert, parameters, *note);
        }
        reach(RewriteStep::Commit);
        db.commit();
    } catch (const SqliteError& e) {
        try {
            db.rollback();
        } catch (const SqliteError&) {
            // The temporary file is dropped anyway; the message below says what failed.
        }
        return QStringLiteral("Export failed: ") + e.message();
    }
    return std::nullopt;
}

}

void SetRewriteHook(std::function<void(RewriteStep)> hook)
{
    rewriteHook() = std::move(hook);
}

LoadResult Load(const QString& path)
{
    LoadResult result;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return result;

    result.status = LoadResult::Status::Failed;
    SqliteDatabase db;
    if (!db.open(path, SqliteDatabase::Mode::ReadOnly)) {
        result.message = QStringLiteral("Could not open database: ") + db.lastError();
        return result;
    }
    try {
        SqliteStatement query(db.handle(), QString::fromLatin1(SelectSql));
        const FieldIndexes columns = FieldIndexes::Columns(query);
        SharedTexts dates;
        NoteBlocks blocks;
        while (query.step())
            result.notes.append(readNote(query, columns, dates, blocks));
    } catch (const SqliteError& e) {
        result.notes.clear();
        result.message = QStringLiteral("Query failed: ") + e.message();
        return result;
    }
    result.status = LoadResult::Status::Loaded;
    return result;
}

std::optional<QString> Rewrite(const QString& path, const NoteList& notes)
{
    QString tempPath;
    try {
        reach(RewriteStep::Create);
        tempPath = reserveTemporaryFile(path);
    } catch (const SqliteError& e) {
        // Without a file beside it the old database can't be replaced.
        const bool replacing = QFileInfo::exists(path);
        return (replacing ? QStringLiteral("Could not overwrite Notes.sqlite: ") : QStringLiteral("Database error: "))
            + e.message();
    }

    std::optional<QString> failure = writeDatabase(tempPath, notes);
    if (!failure) {
        try {
            renameOver(tempPath, path);
        } catch (const FileError& e) {
            failure = QStringLiteral("Could not overwrite Notes.sqlite: ") + e.message;
        }
    }
    if (failure) {
        QFile::remove(tempPath);
        QFile::remove(tempPath + QStringLiteral("-journal"));
    }
    return failure;
}

std::optional<QString> KeepAside(const QString& path, QString* error)
{
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = info.dir().filePath(QStringLiteral("%1 (unreadable %2).%3")
                                           .arg(info.completeBaseName(), stamp, info.suffix()));
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = info.dir().filePath(QStringLiteral("%1 (unreadable %2-%3).%4")
                                       .arg(info.completeBaseName(), stamp).arg(n).arg(info.suffix()));
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) != 0) {
        *error = FileError::fromErrno(QString(), errno).message;
        return std::nullopt;
    }
    return kept;
}

}
