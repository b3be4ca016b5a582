#pragma once

#include "core/NoteStore.h"
#include "reports/ReportQuery.h"

#include <QStringList>
#include <QTest>

namespace TestSupport {

// The databases every report writer must refuse before it writes anything:
// columns setup (SQL run on a new file; none: no file), sql, the read's status
// and reason, and the message a report command shows.
// clang-format off
inline void AddReadFailureRows()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<ReportRows::Status>("status");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("message");
    using Status = ReportRows::Status;
    const auto row = [](const char* name, const QStringList& setup, const QString& sql, Status status,
                        const QString& reason) {
        const QString shown = QString::fromLatin1(status == Status::ConnectFailed ? "DB connect error: " : "Query failed: ") + reason;
        QTest::newRow(name) << setup << sql << status << reason << shown;
    };
    const QString all = *ReportQueryText(5);
    row("no database file", QStringList(), all, Status::ConnectFailed, "unable to open database file");
    row("no table Note", QStringList({"CREATE TABLE Other (x)"}), all, Status::QueryFailed, "no such table: Note");
    row("a column missing",
        QStringList({"CREATE TABLE Note (Priority, Category, Title, Details, Stage, Progress, EntryDate, "
                     "DueDate, StartedDate)"}),
        all, Status::QueryFailed, "no such column: CompletionDate");
    row("empty query", QStringList({NoteStore::CreateTableSql}), QString(), Status::QueryFailed, "");
}
// clang-format on

}
