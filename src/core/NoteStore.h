#pragma once

#include "core/Note.h"
#include "core/Result.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class SqliteDatabase;
class SqliteStatement;
class WorkProgress;

// The database file "Notes.sqlite": read whole into a list, written whole
// from one. Every function takes the file's path and returns why it failed;
// none shows anything itself.
namespace NoteStore {

inline constexpr char CreateTableSql[] =
    "CREATE TABLE Note (Priority INTEGER, Category INTEGER, Title TEXT, Details TEXT, Stage INTEGER, "
    "Progress INTEGER, EntryDate TEXT, DueDate TEXT, StartedDate TEXT, CompletionDate TEXT)";
inline constexpr char SelectSql[] =
    "SELECT Category, CompletionDate, Details, DueDate, EntryDate, Priority, Progress, Stage, StartedDate, "
    "Title FROM Note";

// Bounds of a load and of a report's query, far beyond any real list, so
// that a hostile or damaged file cannot grow them or keep them busy without
// end. A refused load stays under about 1 GB resident (see the README).
struct LoadLimits {
    qint64 rows = 2'000'000;
    qint64 textChars = 200'000'000; // 400 MB in memory
    // Steps of SQLite's machine before the first row and for each row read.
    qint64 steps = 100'000'000;
    qint64 stepsPerRow = 1'000;
    // SQLite's own memory for a report's sort, which stays in memory.
    qint64 queryMemory = qint64(512) << 20;
};

struct LoadResult {
    enum class Status { NoFile, Loaded, OpenFailed, QueryFailed, Cancelled };
    Status status = Status::NoFile;
    NoteList notes;
    QString reason; // why it failed, when OpenFailed or QueryFailed
};

// Reads every row in table order. A failure at any step returns no items.
// Committed rows in a journal or a WAL beside the file arrive: such a file is
// read from a recovered copy. With no `scratch`, path is the program's own
// database: the copy is made beside it, and only once the copy has loaded is
// the file itself recovered by SQLite, so a file that fails to load keeps its
// bytes and side files. A file the user chose is read with its copy made
// beside `scratch`, and it and its side files stay as they are. A symbolic
// link is followed. Fails past `limits`, which tests lower. Counts the rows
// read into progress, when given, and ends Cancelled when it is cancelled.
LoadResult Load(const QString& path, const QString& scratch = QString(), WorkProgress* progress = nullptr,
                const LoadLimits& limits = {});

// Where the ten item fields stand among a query's columns.
struct ItemColumns {
    int Category, CompletionDate, Details, DueDate, EntryDate, Priority, Progress, Stage, StartedDate, Title;
};

// How a read that did not fail ended.
enum class Reading { Whole, Cancelled };

// Where a query sorts. A report's query sorts in SQLite's memory within the
// limits' bound, never in a temporary file that could fill the disk; the
// bound holds until the first row comes, when the sort is done.
enum class Sorting { AsSQLiteDoes, InBoundedMemory };

// Takes one row and gives the characters of text it kept, or why the read
// must stop.
using ItemReader = std::function<Result<qint64>(const SqliteStatement& row, const ItemColumns& at)>;

// Reads each row of sql, a query of the ten item fields by name, within
// limits: the rows read so far earn the query more of SQLite's steps, so only
// a query that runs on without giving rows is stopped. Counts the rows into
// progress and stops once it is cancelled. Fails with SQLite's message or the
// bound that was passed.
Result<Reading> ReadItems(SqliteDatabase& db, const QString& sql, const LoadLimits& limits, WorkProgress* progress,
                          Sorting sorting, const ItemReader& read);

// A query of table Note in order: "SELECT <fields> FROM Note WHERE <filter>
// ORDER BY <order>", without WHERE when the filter is empty.
struct SortedQuery {
    QString fields;
    QString filter;
    QString order;
    QString Text() const;
};

// Reads the rows of query as ReadItems does in bounded memory. Where table
// Note has rowids, only they are sorted, and the rows are then read in table
// order: the sort's memory does not grow with the items' text, so every item
// the load takes comes. `sorted` then gives, for each place in the query's
// order, the index of its row among those read (rows of equal sort keys in the
// order the query gives them); it is empty when they came in that order.
Result<Reading> ReadSortedItems(SqliteDatabase& db, const SortedQuery& query, const LoadLimits& limits,
                                WorkProgress* progress, const ItemReader& read, std::vector<qsizetype>& sorted);

// Why a rewrite failed, and in which part: the old file could not be
// replaced, the new database could not be made, or the items could not be
// written into it. Each part is told to the user in its own words.
struct RewriteFailure : Failure {
    enum class Part { Replace, Make, Fill };
    Part part = Part::Replace;
};

// Builds the new file beside the old one and renames it into place only after
// the commit, so any failure leaves the old file exactly as it was. Where the
// path is a symbolic link, the file it points to is replaced and the link kept.
// Tests fail a chosen step through `hook`, which returns the failure to make
// there.
enum class RewriteStep { Create, Connect, CreateTable, Begin, Insert, Commit, Rename };
using RewriteHook = std::function<Result<void>(RewriteStep)>;
Result<void, RewriteFailure> Rewrite(const QString& path, const NoteList& notes, const RewriteHook& hook = {});

// Moves an unreadable database, with its side files, out of the way under a
// new name in its folder. Returns the new path.
Result<QString> KeepAside(const QString& path);

// Removes the temporary files that killed rewrites and restores left beside
// the database, leaving those that a running writer holds.
void RemoveLeftovers(const QString& path);

}
