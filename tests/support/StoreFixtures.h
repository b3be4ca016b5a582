#pragma once

#include "core/Note.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>

Q_DECLARE_METATYPE(NoteList)

namespace TestSupport {

// A note with every field set from a seed, so two notes differ in every field.
NotePtr MakeNote(int seed);
NoteList MakeNotes(int count);
// Every field of an item, so whole-item comparisons show what differs.
QVariantList Fields(const Note& note);
bool SameFields(const Note& a, const Note& b);
bool SameNotes(const NoteList& a, const NoteList& b);

// The bytes of a regular file; empty for anything else (never waits on a pipe).
QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);
// Runs SQL statements against a new or existing database file (sqlite3 API).
void RunSql(const QString& path, const QStringList& statements);
// The files of a folder, pipes too, for checking that nothing was left behind.
QStringList FilesIn(const QString& folder);

// Runs the sqlite3 program, a reader that is not ours, on a database; its
// output, trimmed. It rolls back a hot journal and reads a WAL as SQLite does.
QString SqliteTool(const QString& path, const QString& sql);
// Runs the sqlite3 program on a database and kills it once the statements
// ran, as a writer that stops mid-way: an open transaction leaves a hot
// journal, a WAL keeps its committed rows.
void KillSqliteToolAfter(const QString& path, const QString& sql);
// Rows of a data table: the items stored ("stored"), what another SQLite
// program did before it was killed ("sql") and the items committed in the
// file ("committed"): a hot journal, and a WAL with committed rows.
void AddSideFileCases();
// What the sqlite3 program runs to leave a hot journal beside a database of
// 3,000 stored items: the transaction writes past a tiny cache, so the file
// already holds its pages.
inline constexpr char HotJournalSql[] =
    "PRAGMA cache_size=2; BEGIN; UPDATE Note SET Title='changed', Details=''; DELETE FROM Note WHERE rowid > 20";
// Runs the case's statements on a stored database and kills the program;
// false unless its journal or WAL stays beside the file.
bool LeaveSideFiles(const QString& path, const QString& sql);
// Makes a database in WAL mode with the sqlite3 program, holding `count` of
// our items; the program ends cleanly, so no WAL stays beside it.
void MakeWalDatabase(const QString& path, int count);
// Puts beside `path` a WAL of another database, as a user copying files
// may: a WAL that the sqlite3 program left with committed rows of its own.
void PutForeignWalBeside(const QString& path);

// A view named Note over an endless recursive query, as a hostile file may
// hold: `title` gives the Title column (from the counter x), `filter` follows
// FROM ("WHERE x < 0" gives no row ever).
QString EndlessNoteView(const QString& title = QStringLiteral("x"), const QString& filter = QString());
// Makes a pipe at path; anything there before is removed.
void MakePipe(const QString& path);
// Makes a character device of the test's own at path (the numbers of a
// null device); false where only root may, as for any other user.
bool MakeDevice(const QString& path);
// Makes at path what `kind` names: "folder", "pipe", "device" or "nothing";
// false when the device can't be made.
bool MakeSpecialFile(const QString& kind, const QString& path);
// What is at path, links not followed: "folder", "pipe", "device", "link",
// "file" or "nothing".
QString KindOf(const QString& path);

// While alive, files can't grow past a limit: writes fail as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();

private:
    quint64 m_saved;
};

// While alive, the permission bits bind this thread even when it runs as
// root: the capabilities that bypass them leave its effective set.
class PermissionBitsApply {
public:
    PermissionBitsApply();
    ~PermissionBitsApply();

private:
    quint32 m_dropped = 0;
};

}
