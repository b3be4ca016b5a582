#pragma once

#include "core/Note.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace TestSupport {

// A note with every field set from a seed, so two notes differ in every field.
NotePtr MakeNote(int seed);
NoteList MakeNotes(int count);
// Every field of an item, so whole-item comparisons show what differs.
QVariantList Fields(const Note& note);
bool SameFields(const Note& a, const Note& b);
bool SameNotes(const NoteList& a, const NoteList& b);

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);
// Runs SQL statements against a new or existing database file (sqlite3 API).
void RunSql(const QString& path, const QStringList& statements);
// The files of a folder, for checking that nothing was left behind.
QStringList FilesIn(const QString& folder);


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
