#pragma once

#include "core/Note.h"

#include <QString>

#include <functional>
#include <optional>

class WorkProgress;

// The database file "Notes.sqlite": read whole into a list, written whole
// from one. Every function takes the file's path and returns the message to
// show when it fails; none shows anything itself.
namespace NoteStore {

inline constexpr char CreateTableSql[] =
    "CREATE TABLE Note (Priority INTEGER, Category INTEGER, Title TEXT, Details TEXT, Stage INTEGER, "
    "Progress INTEGER, EntryDate TEXT, DueDate TEXT, StartedDate TEXT, CompletionDate TEXT)";
inline constexpr char SelectSql[] =
    "SELECT Category, CompletionDate, Details, DueDate, EntryDate, Priority, Progress, Stage, StartedDate, "
    "Title FROM Note";

struct LoadResult {
    enum class Status { NoFile, Loaded, Failed };
    Status status = Status::NoFile;
    NoteList notes;
    QString message; // set when Failed: "Could not open database: ..." or "Query failed: ..."
};

// Reads every row in table order. A failure at any step returns no items.
// The file is opened as SQLite recovers it, so committed rows in a journal or
// a WAL beside it arrive; a symbolic link is followed. Counts the rows read
// into progress, when given, and fails with no message when it is cancelled.
LoadResult Load(const QString& path, WorkProgress* progress = nullptr);

// Bounds of a load, far beyond any real list, so that a hostile or damaged
// file cannot grow the load or keep it busy without end.
struct LoadLimits {
    qint64 rows = 10'000'000;
    qint64 textChars = qint64(1) << 30; // 2 GB in memory
    // Steps of SQLite's machine before the first row and for each row read.
    qint64 steps = 100'000'000;
    qint64 stepsPerRow = 1'000;
};
// Tests lower the limits through this.
void SetLoadLimits(const LoadLimits& limits);

// Builds the new file beside the old one and renames it into place only after
// the commit, so any failure leaves the old file exactly as it was. Where the
// path is a symbolic link, the file it points to is replaced and the link kept.
// Returns the message to show on failure.
std::optional<QString> Rewrite(const QString& path, const NoteList& notes);

// Moves an unreadable database, with its side files, out of the way under a
// new name in its folder. Returns the new path, or std::nullopt with *error set.
std::optional<QString> KeepAside(const QString& path, QString* error);

// Removes the temporary files that killed rewrites and restores left beside
// the database, leaving those that a running writer holds.
void RemoveLeftovers(const QString& path);

// Tests fail a chosen step of Rewrite through this hook; it may throw.
enum class RewriteStep { Create, Connect, CreateTable, Begin, Insert, Commit, Rename };
void SetRewriteHook(std::function<void(RewriteStep)> hook);

}
