#pragma once

#include "core/NoteStore.h"

#include <QList>
#include <QString>

#include <optional>

class WorkProgress;

// The query text that selector 0 to 4 (one category) or 5 (every category)
// stands for; nothing for any other selector.
std::optional<QString> ReportQueryText(qint64 type);

// What every report writer reads: the database file, the query chosen last
// and the report name exactly as the name field holds it.
struct ReportInput {
    QString DatabasePath;
    QString Sql;
    QString Name;
};

// One row of a report, its ten columns read by name.
struct ReportRow {
    qint64 Priority = 0;
    qint64 Category = 0;
    QString Title;
    QString Details;
    qint64 Stage = 0;
    qint64 Progress = 0;
    QString EntryDate;
    QString DueDate;
    QString StartedDate;
    QString CompletionDate;
};

// The rows of a report, read through a connection of the writer's own. Every
// row is read before anything is drawn or written, so a database error part
// way through fails the report whole instead of leaving half a file.
struct ReportRows {
    enum class Status { Read, ConnectFailed, QueryFailed, Cancelled };
    Status status = Status::Read;
    QString error; // the database's message when it failed
    QList<ReportRow> rows;
};

// Counts the rows read into progress, when given, and stops when it is
// cancelled. Fails past the load's `limits`, which tests lower.
ReportRows ReadReportRows(const ReportInput& input, WorkProgress* progress = nullptr,
                          const NoteStore::LoadLimits& limits = {});
