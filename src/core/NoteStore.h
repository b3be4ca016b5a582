#pragma once

#include "core/Note.h"

#include <QString>

#include <functional>
#include <optional>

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
LoadResult Load(const QString& path);

// Builds the new file beside the old one and renames it into place only after
// the commit, so any failure leaves the old file exactly as it was.
// Returns the message to show on failure.
std::optional<QString> Rewrite(const QString& path, const NoteList& notes);

// Moves an unreadable database out of the way under a new name in the same
// folder. Returns the new path, or std::nullopt with *error set.
std::optional<QString> KeepAside(const QString& path, QString* error);

// Tests fail a chosen step of Rewrite through this hook; it may throw.
enum class RewriteStep { Create, Connect, CreateTable, Begin, Insert, Commit, Rename };
void SetRewriteHook(std::function<void(RewriteStep)> hook);

}
