#pragma once

#include "core/NoteStore.h"
#include "reports/ReportQuery.h"

#include <QStringList>
#include <QTest>

namespace TestSupport {

// The databases every report writer must refuse before it writes anything:
// columns setup (SQL run on a new file; none: no file), sql and message.
// clang-format off
inline void AddReadFailureRows()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    const QString all = *ReportQueryText(5);
    QTest::newRow("no database file") << QStringList() << all << "DB connect error: unable to open database file";
    QTest::newRow("no table Note") << QStringList({"CREATE TABLE Other (x)"}) << all
                                   << "Query failed: no such table: Note";
    QTest::newRow("a column missing")
        << QStringList({"CREATE TABLE Note (Priority, Category, Title, Details, Stage, Progress, EntryDate, "
                        "DueDate, StartedDate)"})
        << all << "Query failed: no such column: CompletionDate";
    QTest::newRow("empty query") << QStringList({NoteStore::CreateTableSql}) << QString() << "Query failed: ";
}
// clang-format on

}
