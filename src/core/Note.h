#pragma once

#include <QList>
#include <QString>
#include <memory>

// One tracked item. Shared by reference between App::Notes, the list rows and
// an open editor, so a change through one holder is seen by all.
struct Note {
    qint64 Category = 0;
    QString Details;
    QString Title = QStringLiteral("Untitled");
    qint64 Priority = 0;
    qint64 Stage = 0;
    QString EntryDate;
    qint64 Progress = 0;
    QString DueDate;
    QString CompletionDate;
    QString StartedDate;
};

using NotePtr = std::shared_ptr<Note>;
using NoteList = QList<NotePtr>;

namespace NoteCodes {
// Names indexed by code; a code outside a table has no name.
const QStringList& CategoryNames();
const QStringList& StageNames();
QString CategoryName(qint64 code);
QString StageName(qint64 code);
}
