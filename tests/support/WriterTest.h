#pragma once

#include "core/NoteStore.h"
#include "reports/ReportQuery.h"
#include "support/StoreFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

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
        const ReportRows read = ReadReportRows({.DatabasePath = database(), .Sql = sql});
        QTest::qVerify(read.status == ReportRows::Status::Read, "rows read", qPrintable(read.error), __FILE__,
                       __LINE__);
        return read.rows;
    }

    // Runs a writer that cannot write its file, with files limited to
    // sizeLimit bytes (0: no limit): its failure must say why (and name
    // reason), and leave the existing file byte for byte and no other behind.
    template <class Write>
    void WriteFailing(Write write, qint64 sizeLimit, const QString& reason, const QString& existing)
    {
        const QByteArray old = TestSupport::ReadBytes(existing);
        const QStringList files = TestSupport::FilesIn(folder());
        std::optional<QString> failure;
        {
            std::optional<TestSupport::FileSizeLimit> limit;
            if (sizeLimit)
                limit.emplace(sizeLimit);
            const auto written = write();
            if (!written)
                failure = written.error().message;
        }
        QVERIFY2(failure, "the writer did not fail");
        QVERIFY2(!failure->isEmpty() && failure->contains(reason), qPrintable(*failure));
        QCOMPARE(TestSupport::ReadBytes(existing), old);
        QCOMPARE(TestSupport::FilesIn(folder()), files);
    }
};
