#include "core/NoteStore.h"

#include "core/Failure.h"
#include "core/ForeignDatabase.h"
#include "core/Paths.h"
#include "core/Sqlite.h"
#include "core/TemporaryFile.h"
#include "core/WorkProgress.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>
#include <unordered_map>

namespace NoteStore {

namespace {

// The failure a test makes at this step, if any. At a step that runs SQLite
// it takes the same path as a real failure of SQLite there.
Result<void> FailureMadeAt(const RewriteHook& hook, RewriteStep step)
{
    return hook ? hook(step) : Result<void>();
}

// Where each field of a note sits in a statement, looked up by name once:
// the query's columns, or the insert's ":Name" parameters.
template <typename IndexOf>
ItemColumns FieldIndexes(IndexOf indexOf)
{
    return {indexOf("Category"),    indexOf("CompletionDate"), indexOf("Details"),  indexOf("DueDate"),
            indexOf("EntryDate"),   indexOf("Priority"),       indexOf("Progress"), indexOf("Stage"),
            indexOf("StartedDate"), indexOf("Title")};
}

ItemColumns ColumnsOf(const SqliteStatement& query)
{
    return FieldIndexes([&](const char* name) { return query.ColumnIndex(name); });
}

ItemColumns ParametersOf(const SqliteStatement& insert)
{
    return FieldIndexes([&](const char* name) { return insert.ParameterIndex((std::string(":") + name).c_str()); });
}

// Stops a read past the limits.
class ReadBounds {
public:
    ReadBounds(SqliteDatabase& db, const LoadLimits& limits) : m_db(db), m_limits(limits)
    {
        m_before = db.SetStopCheck(StepsPerCheck, [this] {
            return ++m_checks * StepsPerCheck > m_limits.steps + m_rows * m_limits.stepsPerRow;
        });
    }
    // The connection outlives the read: it must not keep calling into this.
    ~ReadBounds() { m_db.SetStopCheck(StepsPerCheck, std::move(m_before)); }
    ReadBounds(const ReadBounds&) = delete;
    ReadBounds& operator=(const ReadBounds&) = delete;

    // One more row read, holding this many characters of text; fails past
    // a limit.
    Result<void> Count(qint64 textChars)
    {
        if (++m_rows > m_limits.rows)
            return Failure{QStringLiteral("table Note holds more than %1 rows, too many to load").arg(m_limits.rows)};
        m_chars += textChars;
        if (m_chars > m_limits.textChars)
            return Failure{QStringLiteral("table Note holds more than %1 characters of text, too much to load")
                               .arg(m_limits.textChars)};
        return {};
    }

private:
    static constexpr int StepsPerCheck = 10'000;
    SqliteDatabase& m_db;
    std::function<bool()> m_before;
    const LoadLimits m_limits;
    qint64 m_rows = 0;
    qint64 m_chars = 0;
    qint64 m_checks = 0;
};

// Dates repeat across many rows; sharing one implicitly shared string per
// distinct value saves most of a large load's allocations.
class SharedTexts {
public:
    QString Get(const SqliteStatement& q, int column)
    {
        const std::string_view bytes = q.ColumnBytes(column);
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
    NotePtr Next()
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

NotePtr ReadNote(const SqliteStatement& q, const ItemColumns& c, SharedTexts& dates, NoteBlocks& blocks)
{
    NotePtr note = blocks.Next();
    note->Category = q.ColumnInt64(c.Category);
    note->CompletionDate = dates.Get(q, c.CompletionDate);
    note->Details = q.ColumnText(c.Details);
    note->DueDate = dates.Get(q, c.DueDate);
    note->EntryDate = dates.Get(q, c.EntryDate);
    note->Priority = q.ColumnInt64(c.Priority);
    note->Progress = q.ColumnInt64(c.Progress);
    note->Stage = q.ColumnInt64(c.Stage);
    note->StartedDate = dates.Get(q, c.StartedDate);
    note->Title = q.ColumnText(c.Title);
    return note;
}

void InsertNote(SqliteStatement& insert, const ItemColumns& p, const Note& note)
{
    insert.Bind(p.Category, note.Category);
    insert.Bind(p.CompletionDate, note.CompletionDate);
    insert.Bind(p.Details, note.Details);
    insert.Bind(p.DueDate, note.DueDate);
    insert.Bind(p.EntryDate, note.EntryDate);
    insert.Bind(p.Priority, note.Priority);
    insert.Bind(p.Progress, note.Progress);
    insert.Bind(p.Stage, note.Stage);
    insert.Bind(p.StartedDate, note.StartedDate);
    insert.Bind(p.Title, note.Title);
    insert.Step();
    insert.Reset();
}

constexpr char InsertSql[] =
    "INSERT INTO Note (Category, CompletionDate, Details, DueDate, EntryDate, Priority, Progress, Stage, "
    "StartedDate, Title) VALUES (:Category, :CompletionDate, :Details, :DueDate, :EntryDate, :Priority, "
    ":Progress, :Stage, :StartedDate, :Title)";

// Where no file is: a link that points nowhere is worth a message, a missing
// file is not.
std::optional<QString> MissingFileReason(const QString& path)
{
    const QFileInfo link(path);
    if (!link.isSymLink())
        return std::nullopt;
    return QStringLiteral("%1 links to %2, where no file was found")
        .arg(link.fileName(), QDir::toNativeSeparators(Paths::LinkTarget(path)));
}

// A database and its side files under new names. The new names are linked
// first and the old ones removed after, the main file's first, so a crash at
// any instant leaves the file whole with its journal under one name or the
// other. Where the file system has no hard links, plain renames do.
Result<void> MoveWithSideFiles(const QString& from, const QString& to)
{
    const QStringList sources = QStringList{from} + SqliteDatabase::SideFiles(from);
    const QStringList targets = QStringList{to} + SqliteDatabase::SideFiles(to);
    bool linked = true;
    for (qsizetype i = 0; i < sources.size() && linked; ++i) {
        if (Paths::Exists(sources[i])
            && ::link(QFile::encodeName(sources[i]).constData(), QFile::encodeName(targets[i]).constData()) != 0) {
            const int error = errno;
            for (qsizetype made = 0; made < i; ++made)
                ::unlink(QFile::encodeName(targets[made]).constData());
            if (error != EPERM && error != EOPNOTSUPP && error != EMLINK)
                return Failure::FromErrno(QString(), error);
            linked = false;
        }
    }
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QByteArray source = QFile::encodeName(sources[i]);
        const int moved = linked ? ::unlink(source.constData())
                                 : std::rename(source.constData(), QFile::encodeName(targets[i]).constData());
        if (moved != 0 && errno != ENOENT && i == 0)
            return Failure::FromErrno(QString(), errno);
    }
    return {};
}

// What a link points to is moved only when it is a database we could have
// written ourselves: a regular file with regular side files. Anything else
// (a folder, a pipe, a device, nothing) stays where and what it is, and the
// link, which lives in our own folder, is set aside instead.
QString FileToSetAside(const QString& path)
{
    const QString target = Paths::LinkTarget(path);
    if (target != path && QFileInfo(target).isFile() && ForeignDatabase::RequireRegular(target))
        return target;
    return path;
}

Result<void> RenameIntoPlace(const QString& from, const QString& to, const RewriteHook& hook)
{
    if (auto passed = FailureMadeAt(hook, RewriteStep::Rename); !passed)
        return passed;
    return Paths::RenameOver(from, to);
}

// Makes a scratch file beside target.
Result<void> CreateBeside(TemporaryFile& temporary, const QString& target, const RewriteHook& hook)
{
    if (auto passed = FailureMadeAt(hook, RewriteStep::Create); !passed)
        return Failure{passed.error().message};
    if (auto created = temporary.Create(target); !created)
        return Failure{QStringLiteral("cannot create a file in %1: %2")
                           .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath()), created.error().message)};
    return {};
}

// A failure in part of a rewrite, told by its reason alone.
RewriteFailure FailedIn(RewriteFailure::Part part, const Failure& failure)
{
    return {{failure.message}, part};
}

// Fills the file at tempPath.
Result<void, RewriteFailure> WriteDatabase(const QString& tempPath, const NoteList& notes, const RewriteHook& hook)
{
    using Part = RewriteFailure::Part;
    SqliteDatabase db;
    if (auto passed = FailureMadeAt(hook, RewriteStep::Connect); !passed)
        return FailedIn(Part::Make, passed.error());
    if (auto opened = db.Open(tempPath, SqliteDatabase::Mode::Create); !opened)
        return FailedIn(Part::Make, opened.error());
    const auto made = SqliteSteps([&]() -> Result<void> {
        // The file is a scratch copy until it is renamed into place, so a
        // rollback journal would protect nothing.
        db.Exec(QStringLiteral("PRAGMA journal_mode=OFF"));
        if (auto passed = FailureMadeAt(hook, RewriteStep::CreateTable); !passed)
            return passed;
        db.Exec(QString::fromLatin1(CreateTableSql));
        if (auto passed = FailureMadeAt(hook, RewriteStep::Begin); !passed)
            return passed;
        db.Begin();
        return {};
    });
    if (!made)
        return FailedIn(Part::Make, made.error());
    const auto filled = SqliteSteps([&]() -> Result<void> {
        SqliteStatement insert(db.Handle(), QString::fromLatin1(InsertSql));
        const ItemColumns parameters = ParametersOf(insert);
        for (const NotePtr& note : notes) {
            if (auto passed = FailureMadeAt(hook, RewriteStep::Insert); !passed)
                return passed;
            InsertNote(insert, parameters, *note);
        }
        if (auto passed = FailureMadeAt(hook, RewriteStep::Commit); !passed)
            return passed;
        db.Commit();
        return {};
    });
    if (!filled) {
        // The temporary file is dropped anyway; the failure below says what failed.
        static_cast<void>(SqliteSteps([&]() -> Result<void> {
            db.Rollback();
            return {};
        }));
        return FailedIn(Part::Fill, filled.error());
    }
    return {};
}

// SQLite's name for the rowid of table Note: the first of its three names
// that no column of the table takes. A view or a table without rowids has
// none.
std::optional<QString> RowidOfNote(SqliteDatabase& db)
{
    SqliteStatement table(db.Handle(), QStringLiteral("PRAGMA main.table_list(Note)"));
    if (!table.Step() || table.ColumnText(2) != QLatin1String("table") || table.ColumnInt64(4) != 0)
        return std::nullopt;
    QStringList columns;
    SqliteStatement info(db.Handle(), QStringLiteral("PRAGMA main.table_xinfo(Note)"));
    while (info.Step())
        columns << info.ColumnText(1);
    for (const char* name : {"rowid", "_rowid_", "oid"}) {
        if (!columns.contains(QLatin1String(name), Qt::CaseInsensitive))
            return QString::fromLatin1(name);
    }
    return std::nullopt;
}

// Every read while alive sees the file as it was at the first.
class ReadTransaction {
public:
    explicit ReadTransaction(SqliteDatabase& db) : m_db(db) { db.Begin(); }
    ~ReadTransaction()
    {
        // Nothing was written: should the rollback fail, closing the
        // connection ends it all the same.
        static_cast<void>(SqliteSteps([this]() -> Result<void> {
            m_db.Rollback();
            return {};
        }));
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    SqliteDatabase& m_db;
};

// A query's sort in SQLite's memory alone, never a temporary file, within
// a bound that holds until the sort is done: when the first row comes.
class BoundedSort {
public:
    BoundedSort(SqliteDatabase& db, qint64 memory)
    {
        db.Exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
        m_memory.emplace(memory);
    }
    void Done() { m_memory.reset(); }

private:
    std::optional<SqliteMemoryBound> m_memory;
};

// Each rowid that sql gives, with its place in the order it gives them,
// sorted in bounded memory within the limits.
using Places = std::vector<std::pair<qint64, qsizetype>>;
Result<Places> PlacesOf(SqliteDatabase& db, const QString& sql, const LoadLimits& limits)
{
    ReadBounds bounds(db, limits);
    BoundedSort sort(db, limits.queryMemory);
    SqliteStatement query(db.Handle(), sql);
    Places places;
    while (query.Step()) {
        sort.Done();
        if (auto counted = bounds.Count(0); !counted)
            return counted.error();
        places.emplace_back(query.ColumnInt64(0), qsizetype(places.size()));
    }
    return places;
}

}

Result<Reading> ReadItems(SqliteDatabase& db, const QString& sql, const LoadLimits& limits, WorkProgress* progress,
                          Sorting sorting, const ItemReader& read)
{
    return SqliteSteps([&]() -> Result<Reading> {
        ReadBounds bounds(db, limits);
        std::optional<BoundedSort> sort;
        if (sorting == Sorting::InBoundedMemory)
            sort.emplace(db, limits.queryMemory);
        SqliteStatement query(db.Handle(), sql);
        const ItemColumns at = ColumnsOf(query);
        for (qint64 rows = 1; query.Step(); ++rows) {
            // The rows are read within the load's bounds, so every item the
            // load takes comes.
            if (sort)
                sort->Done();
            const Result<qint64> kept = read(query, at);
            if (!kept)
                return kept.error();
            if (auto counted = bounds.Count(*kept); !counted)
                return counted.error();
            if (!KeepGoing(progress, rows, 0))
                return Reading::Cancelled;
        }
        return Reading::Whole;
    });
}

QString SortedQuery::Text() const
{
    const QString where = filter.isEmpty() ? QString() : QStringLiteral("WHERE ") + filter + QLatin1Char(' ');
    return QStringLiteral("SELECT %1 FROM Note %2ORDER BY %3").arg(fields, where, order);
}

Result<Reading> ReadSortedItems(SqliteDatabase& db, const SortedQuery& query, const LoadLimits& limits,
                                WorkProgress* progress, const ItemReader& read, std::vector<qsizetype>& sorted)
{
    sorted.clear();
    std::optional<ReadTransaction> snapshot;
    Places places;
    std::optional<QString> rowid;
    const auto placed = SqliteSteps([&]() -> Result<void> {
        rowid = RowidOfNote(db);
        if (!rowid)
            return {};
        snapshot.emplace(db);
        auto found = PlacesOf(db, SortedQuery{*rowid, query.filter, query.order}.Text(), limits);
        if (!found)
            return found.error();
        places = std::move(found).value();
        return {};
    });
    if (!placed)
        return placed.error();
    if (!rowid)
        return ReadItems(db, query.Text(), limits, progress, Sorting::InBoundedMemory, read);

    // The rows come in rowid order, each put in its place.
    std::sort(places.begin(), places.end());
    sorted.resize(places.size());
    size_t index = 0;
    const QString changed = QStringLiteral("table Note changed while it was read");
    const auto readPlaced = [&](const SqliteStatement& row, const ItemColumns& at) -> Result<qint64> {
        if (index == places.size() || row.ColumnInt64(0) != places[index].first)
            return Failure{changed};
        sorted[size_t(places[index].second)] = qsizetype(index);
        ++index;
        return read(row, at);
    };
    const SortedQuery inTableOrder{*rowid + QStringLiteral(", ") + query.fields, query.filter, *rowid};
    const auto result = ReadItems(db, inTableOrder.Text(), limits, progress, Sorting::InBoundedMemory, readPlaced);
    if (result && *result == Reading::Whole && index != places.size())
        return Failure{changed};
    return result;
}

LoadResult Load(const QString& path, const QString& scratch, WorkProgress* progress, const LoadLimits& limits)
{
    LoadResult result;
    if (path.isEmpty())
        return result;
    if (!QFileInfo::exists(path)) {
        if (auto reason = MissingFileReason(path)) {
            result.status = LoadResult::Status::OpenFailed;
            result.reason = *reason;
        }
        return result;
    }

    ForeignDatabase foreign;
    if (auto opened = foreign.Open(path, scratch.isEmpty() ? path : scratch); !opened) {
        result.status = LoadResult::Status::OpenFailed;
        result.reason = opened.error().message;
        return result;
    }
    SharedTexts dates;
    NoteBlocks blocks;
    const auto read = ReadItems(foreign.Connection(), QString::fromLatin1(SelectSql), limits, progress,
                                Sorting::AsSQLiteDoes, [&](const SqliteStatement& row, const ItemColumns& at) {
                                    const Note& note = *result.notes.emplace_back(ReadNote(row, at, dates, blocks));
                                    return note.Title.size() + note.Details.size() + note.EntryDate.size()
                                           + note.DueDate.size() + note.StartedDate.size() + note.CompletionDate.size();
                                });
    // A cancelled load leaves the file unrecovered, as a failed one does.
    if (!read || *read == Reading::Cancelled) {
        result.notes.clear();
        result.status = read ? LoadResult::Status::Cancelled : LoadResult::Status::QueryFailed;
        if (!read)
            result.reason = read.error().message;
        return result;
    }
    if (scratch.isEmpty())
        foreign.RecoverOriginal();
    result.status = LoadResult::Status::Loaded;
    return result;
}

Result<void, RewriteFailure> Rewrite(const QString& path, const NoteList& notes, const RewriteHook& hook)
{
    using Part = RewriteFailure::Part;
    const QString target = Paths::LinkTarget(path);
    // Never a file beside, or in place of, what is no file of ours.
    if (auto regular = Paths::RequireRegularFile(target); !regular)
        return RewriteFailure{regular.error(), Part::Replace};
    TemporaryFile temporary;
    if (auto created = CreateBeside(temporary, target, hook); !created) {
        // Without a file beside it the old database can't be replaced.
        return FailedIn(QFileInfo::exists(path) ? Part::Replace : Part::Make, created.error());
    }

    if (auto written = WriteDatabase(temporary.Path(), notes, hook); !written)
        return written;
    if (auto renamed = RenameIntoPlace(temporary.Path(), target, hook); !renamed)
        return RewriteFailure{renamed.error(), Part::Replace};
    temporary.Release();
    return {};
}

Result<QString> KeepAside(const QString& path)
{
    const QFileInfo info(FileToSetAside(path));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const auto keptName = [&](int n) {
        const QString tag = n == 1 ? stamp : QStringLiteral("%1-%2").arg(stamp).arg(n);
        return info.dir().filePath(QStringLiteral("%1 (unreadable %2)").arg(info.completeBaseName(), tag) + extension);
    };
    const auto taken = [](const QString& kept) {
        for (const QString& name : QStringList{kept} + SqliteDatabase::SideFiles(kept)) {
            if (Paths::Exists(name))
                return true;
        }
        return false;
    };
    QString kept = keptName(1);
    for (int n = 2; taken(kept); ++n)
        kept = keptName(n);
    if (auto moved = MoveWithSideFiles(info.filePath(), kept); !moved)
        return moved.error();
    return kept;
}

void RemoveLeftovers(const QString& path)
{
    // Both folders, should the link have moved since the writer was killed.
    TemporaryFile::RemoveLeftovers(path);
    TemporaryFile::RemoveLeftovers(Paths::LinkTarget(path));
}

}
