#pragma once

#include "core/NoteStore.h"
#include "reports/ReportQuery.h"
#include "support/StoreFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// What the report writers' tests share: a database file and a folder for the
// report, both fresh for each test (call Reset from init).
class WriterTest : public QObject {
protected:
    QTemporaryDir dir;

    QString database() const { return dir.filePath(QStringLiteral("Notes.sqlite")); }
    QString folder() const { return dir.filePath(QStringLiteral("out")); }
    static QString all() { return *ReportQueryText(5); }

    void Reset()
    {
        QDir(database()).removeRecursively();
        QFile::remove(database());
        QDir(folder()).removeRecursively();
        QVERIFY(QDir().mkpath(folder()));
    }

    void store(const NoteList& notes) { QVERIFY(NoteStore::Rewrite(database(), notes)); }

    // The rows a report command hands its writer.
    QList<ReportRow> rows(const QString& sql = all()) const
    {
        const ReportRows read = ReadReportRows({database(), sql, QString()});
        QTest::qVerify(read.status == ReportRows::Status::Read, "rows read", qPrintable(read.error), __FILE__,
                       __LINE__);
        return read.rows;
    }
};
