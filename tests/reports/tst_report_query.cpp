/*
 * Tests the query text that ReportQueryText builds for each report type, and how ReadReportRows
 * runs that text against a SQLite file in a temporary directory. The cases cover row order, raw
 * values, category filtering, read failures, pipes in place of files, WAL files, hostile tables
 * under load limits, tie order and damaged pages. Each test starts from an empty directory because
 * init removes the database and its side files. Fixtures then create the file with RunSql,
 * NoteStore::Rewrite or the WAL helpers before the reader is called. The failure cases check that
 * rows come back empty, along with the status and the error text.
 */
#include "core/NoteStore.h"
#include "core/Sqlite.h"
#include "reports/ReportQuery.h"
#include "support/HostileTableRows.h"
#include "support/ReportFailureRows.h"
#include "support/StoreFixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

// The query every report runs, read through the writers' own connection.
class tst_report_query : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // The temporary directory lives as long as the test object, so every test function uses this
    // same path.
    QString database() const { return dir.filePath(QStringLiteral("Notes.sqlite")); }

    // Type 5 gives the unfiltered query ordered by priority, as the queryText rows show, so
    // dereferencing the optional is valid.
    static QString all() { return *ReportQueryText(5); }

private slots:
    void init()
    {
        // Removes the database and each side file that SqliteDatabase names for it, so a journal
        // or WAL left by one test cannot carry into the next.
        for (const QString& file : QStringList{database()} + SqliteDatabase::SideFiles(database()))
            QFile::remove(file);
    }

    void queryText_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::addColumn<QString>("expected");
        const QString head = QStringLiteral("SELECT Priority, Category, Title, Details, Stage, Progress, EntryDate, "
                                            "DueDate, StartedDate, CompletionDate FROM Note ");
        // Types 0 to 4 each add a WHERE clause on Category; for example, type 3 gives "... WHERE
        // Category = 3 ORDER BY Priority".
        for (int category = 0; category <= 4; ++category)
            QTest::addRow("category %d", category)
                << qint64(category) << head + QStringLiteral("WHERE Category = %1 ORDER BY Priority").arg(category);
        QTest::newRow("all") << qint64(5) << head + QStringLiteral("ORDER BY Priority");
        // Types outside 0 to 5 give no query, and value_or turns that empty optional into the
        // empty QString expected here.
        QTest::newRow("six") << qint64(6) << QString();
        QTest::newRow("minus one") << qint64(-1) << QString();
        // 2^32 + 1 would read as category 1 if the type were narrowed to 32 bits, so an empty
        // result shows the full 64-bit value is checked.
        QTest::newRow("huge") << qint64(1) + (qint64(1) << 32) << QString();
    }

    void queryText()
    {
        QFETCH(qint64, type);
        QFETCH(QString, expected);
        QCOMPARE(ReportQueryText(type).value_or(QString()), expected);
    }

    void rows_comeInPriorityOrderWithRawValues()
    {
        // Rows go in out of priority order with values such as category 7, progress 150 and
        // negative numbers, and the third row holds NULLs. The reader must hand every value back
        // as stored.
        RunSql(database(), {QString::fromLatin1(NoteStore::CreateTableSql),
                            "INSERT INTO Note VALUES (9, 1, 'last', 'd', 0, 10, 'e', 'u', 's', 'c')",
                            "INSERT INTO Note VALUES (0, 7, 'first', '', 3, 150, '', '', '', '')",
                            "INSERT INTO Note VALUES (-1, 2, 'before first', NULL, -4, -5, NULL, NULL, NULL, NULL)",
                            "INSERT INTO Note VALUES (0, 4, 'second, same priority', 'x', 1, 0, '', '', '', '')"});
        const ReportRows result =
            ReadReportRows({.DatabasePath = database(), .Sql = all(), .Name = QStringLiteral("name")});
        QCOMPARE(result.status, ReportRows::Status::Read);
        QStringList titles;
        for (const ReportRow& row : result.rows)
            titles << row.Title;
        // Priority -1 sorts first, and the two rows of priority 0 keep insertion order, 'first'
        // before 'second, same priority'.
        QCOMPARE(titles, QStringList({"before first", "first", "second, same priority", "last"}));
        const ReportRow& odd = result.rows.at(1);
        QCOMPARE(odd.Category, 7);
        QCOMPARE(odd.Stage, 3);
        QCOMPARE(odd.Progress, 150);
        const ReportRow& last = result.rows.at(3);
        QCOMPARE(QVariantList({last.Priority, last.Category, last.Title, last.Details, last.Stage, last.Progress,
                               last.EntryDate, last.DueDate, last.StartedDate, last.CompletionDate}),
                 QVariantList({9, 1, "last", "d", 0, 10, "e", "u", "s", "c"}));
        // The row of priority -1 had NULL Details, which reads back as an empty string.
        QVERIFY(result.rows.at(0).Details.isEmpty());
    }

    void category_selectsOnlyItsRows()
    {
        // The test relies on MakeNotes(10) giving exactly two notes of category 3; the loop then
        // shows that no other category gets through.
        QVERIFY(NoteStore::Rewrite(database(), MakeNotes(10)));
        const ReportRows result = ReadReportRows({.DatabasePath = database(), .Sql = *ReportQueryText(3)});
        QCOMPARE(result.rows.size(), 2);
        for (const ReportRow& row : result.rows)
            QCOMPARE(row.Category, 3);
    }

    // A shared helper supplies each case's setup SQL, query, expected status and reason.
    void failures_data() { TestSupport::AddReadFailureRows(); }

    void failures()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, sql);
        QFETCH(ReportRows::Status, status);
        QFETCH(QString, reason);
        // An empty setup leaves no database file at all, which exercises the path where connecting
        // fails.
        if (!setup.isEmpty())
            RunSql(database(), setup);
        const ReportRows result = ReadReportRows({.DatabasePath = database(), .Sql = sql});
        QVERIFY(result.rows.isEmpty());
        QCOMPARE(result.status, status);
        QCOMPARE(result.error, reason);
        // A report never creates the database it reads.
        QCOMPARE(QFile::exists(database()), !setup.isEmpty());
    }

    // A file of unknown origin neither blocks the report nor keeps it busy for ever.
    // clang-format off
    void foreignFile_failsAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<ReportRows::Status>("status");
        QTest::addColumn<QString>("reason");
        // A pipe is refused before connecting, whether it stands in for the database or for its
        // journal or WAL. The endless view connects, but its query is stopped.
        const auto notConnected = ReportRows::Status::ConnectFailed;
        QTest::newRow("pipe") << "pipe" << notConnected << "Notes.sqlite is not a regular file";
        QTest::newRow("pipe as journal") << "pipe as journal" << notConnected
                                         << "Notes.sqlite-journal is not a regular file";
        QTest::newRow("pipe as WAL") << "pipe as WAL" << notConnected << "Notes.sqlite-wal is not a regular file";
        QTest::newRow("endless view") << "endless view" << ReportRows::Status::QueryFailed
                                      << "the query ran too long and was stopped";
    }
    // clang-format on

    void foreignFile_failsAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(ReportRows::Status, status);
        QFETCH(QString, reason);
        // Every case except a bare pipe first creates a real database whose Note is an endless
        // view, so the journal and WAL pipes sit beside a valid file.
        if (kind == "pipe")
            MakePipe(database());
        else
            RunSql(database(), {EndlessNoteView()});
        if (kind == "pipe as journal")
            MakePipe(database() + "-journal");
        if (kind == "pipe as WAL")
            MakePipe(database() + "-wal");
        NoteStore::LoadLimits limits;
        // A bound of one million steps makes the endless view stop quickly with the time-out
        // reason.
        limits.steps = 1'000'000;
        const ReportRows result = ReadReportRows({.DatabasePath = database(), .Sql = all()}, nullptr, limits);
        QVERIFY(result.rows.isEmpty());
        QCOMPARE(result.status, status);
        QCOMPARE(result.error, reason);
    }

    // A file in WAL mode, made by another program, and one with a WAL beside
    // it: the report reads what they hold and leaves them as they were, with
    // nothing beside them.
    void walFile_readLeavingNothingBeside_data()
    {
        QTest::addColumn<bool>("walBeside");
        QTest::newRow("WAL mode") << false;
        QTest::newRow("WAL beside") << true;
    }

    void walFile_readLeavingNothingBeside()
    {
        QFETCH(bool, walBeside);
        // MakeWalDatabase writes 40 notes. With walBeside, the tool is killed after one more
        // insert, so that row is left in the WAL and the directory holds three files instead of
        // one.
        MakeWalDatabase(database(), 40);
        if (walBeside)
            KillSqliteToolAfter(database(), "INSERT INTO Note (Priority, Title) VALUES (0, 'in the WAL')");
        const QStringList files = FilesIn(dir.path());
        QCOMPARE(files.size(), walBeside ? 3 : 1);
        // A snapshot of the database and WAL bytes, compared after the read to show the report
        // changed neither file.
        const QByteArray before = ReadBytes(database()) + ReadBytes(database() + "-wal");

        const ReportRows result = ReadReportRows({.DatabasePath = database(), .Sql = all()});
        QCOMPARE(result.error, QString());
        QCOMPARE(result.status, ReportRows::Status::Read);
        QCOMPARE(result.rows.size(), walBeside ? 41 : 40);
        // The row in the WAL sorts ahead of the 40 notes, so seeing it first proves the reader
        // took in the WAL contents.
        QCOMPARE(result.rows.first().Title, walBeside ? QString("in the WAL") : QString("Title 1"));
        QCOMPARE(FilesIn(dir.path()), files);
        QCOMPARE(ReadBytes(database()) + ReadBytes(database() + "-wal"), before);
    }

    // The report's own connection has the load's bounds, and its sort stays
    // in bounded memory: under a small file-size limit, a sort that went to
    // a temporary file would fail on the disk instead.
    void hostileFile_stopsWithinBounds_data()
    {
        // Adds the shared hostile-table cases, then one of its own. With steps raised to a
        // billion, only the 8 MB query-memory bound can stop the sort of 1000-character titles.
        AddHostileTableRows("sorted", false, "endless, sorted by priority", true);
        NoteStore::LoadLimits limits = HostileTableLimits();
        limits.steps = 1'000'000'000;
        // 8 << 20 is 8 MB, the figure named in the expected reason.
        limits.queryMemory = 8 << 20;
        QTest::newRow("endless, sorted, memory bound") << "printf('%.*c', 1000, 'x')" << true << limits
                                                       << "the query needed more than 8 MB of memory and was stopped";
    }

    void hostileFile_stopsWithinBounds()
    {
        QFETCH(QString, title);
        QFETCH(bool, sorted);
        QFETCH(NoteStore::LoadLimits, limits);
        QFETCH(QString, reason);
        RunSql(database(), {EndlessNoteView(title)});
        // Unsorted cases strip ORDER BY, so rows stream out without a sort and only the other
        // bounds apply.
        const QString sql = sorted ? all() : all().replace(" ORDER BY Priority", "");
        ReportRows result;
        {
            // The 1 MB file-size limit holds only during the read. A sort that spilled to a
            // temporary file would fail on the disk with a different reason.
            const FileSizeLimit limit(1 << 20);
            result = ReadReportRows({.DatabasePath = database(), .Sql = sql}, nullptr, limits);
        }
        QVERIFY(result.rows.isEmpty());
        QCOMPARE(result.status, ReportRows::Status::QueryFailed);
        QCOMPARE(result.error, reason);
        // Only the database is left after the stopped read: no temporary sort file and no side
        // file.
        QCOMPARE(FilesIn(dir.path()), QStringList{"Notes.sqlite"});
    }

    // Rows of equal priority come in table order, whatever table Note is.
    void ties_comeInTableOrder_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("into");
        // fields is the column list of the usual CREATE TABLE, taken as the text after the first
        // '(' with the closing ')' chopped off.
        const QString fields = QString::fromLatin1(NoteStore::CreateTableSql).section('(', 1).chopped(1);
        const auto table = [&](const QString& more = QString(), const QString& tail = QString()) {
            return QStringList{"CREATE TABLE Note (" + fields + more + ")" + tail};
        };
        QTest::newRow("table") << table() << "Note";
        QTest::newRow("integer primary key") << table(", Id INTEGER PRIMARY KEY") << "Note";
        // Columns named rowid, oid and _rowid_ shadow SQLite's built-in row-id names, so ordering
        // by those names would not follow table order.
        QTest::newRow("columns named rowid and oid")
            << table(", rowid INTEGER DEFAULT 7, oid TEXT DEFAULT 'x'") << "Note";
        QTest::newRow("every name of the rowid a column")
            << table(", rowid INTEGER DEFAULT 7, oid TEXT DEFAULT 'x', _rowid_ DEFAULT NULL") << "Note";
        // A WITHOUT ROWID table has no row id, and the view reads a table under another name, so
        // table order cannot come from a rowid of Note.
        QTest::newRow("without rowid") << table(", PRIMARY KEY (Title)", " WITHOUT ROWID") << "Note";
        QTest::newRow("view") << QStringList{"CREATE TABLE T (" + fields + ")", "CREATE VIEW Note AS SELECT * FROM T"}
                              << "T";
    }

    void ties_comeInTableOrder()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, into);
        // Each case gets the same five rows, inserted into T when Note is a view over it.
        setup << QString("INSERT INTO %1 (Priority, Title) VALUES (1, 'a'), (0, 'b'), (1, 'c'), (0, 'd'), (1, 'e')")
                     .arg(into);
        RunSql(database(), setup);
        const ReportRows result = ReadReportRows({.DatabasePath = database(), .Sql = all()});
        QCOMPARE(result.error, QString());
        QStringList titles;
        for (const ReportRow& row : result.rows)
            titles << row.Title + QString::number(row.Priority);
        // The priority-0 rows b and d come before the priority-1 rows a, c and e, each group in
        // insertion order.
        QCOMPARE(titles, QStringList({"b0", "d0", "a1", "c1", "e1"}));
    }

    // An item as large as the load takes is reported, whatever the sort's
    // bound: in characters of three bytes its text outgrows the bound too.
    void largestItem_isReported_data()
    {
        QTest::addColumn<QString>("filler");
        QTest::newRow("one byte each") << "x";
        QTest::newRow("three bytes each") << "日";
    }

    void largestItem_isReported()
    {
        QFETCH(QString, filler);
        NoteStore::LoadLimits limits;
        // The load allows 3,000,000 characters in all. The other titles take 22, so size is
        // 2,999,978 characters of Details.
        limits.textChars = 3'000'000;
        // At 2 MB, queryMemory is below the Details text in both cases: about 3 MB in one-byte
        // characters and about 9 MB in three-byte ones.
        limits.queryMemory = 2 << 20;
        const qint64 size = limits.textChars - QString("tie 1tie 2firstlastbig").size();
        RunSql(database(), {QString::fromLatin1(NoteStore::CreateTableSql),
                            "INSERT INTO Note (Priority, Title) VALUES (1, 'tie 1')",
                            QString("INSERT INTO Note (Priority, Title, Details) VALUES (1, 'big', "
                                    "replace(printf('%.*c', %1, 'x'), 'x', '%2'))")
                                .arg(size)
                                .arg(filler),
                            "INSERT INTO Note (Priority, Title) VALUES (0, 'first')",
                            "INSERT INTO Note (Priority, Title) VALUES (1, 'tie 2')",
                            "INSERT INTO Note (Priority, Title) VALUES (2, 'last')"});
        // NoteStore::Load accepting the file shows the item is within what a load takes, so the
        // report must not refuse it either.
        QCOMPARE(NoteStore::Load(database(), QString(), nullptr, limits).status, NoteStore::LoadResult::Status::Loaded);

        const ReportRows result = ReadReportRows({.DatabasePath = database(), .Sql = all()}, nullptr, limits);
        QCOMPARE(result.error, QString());
        QStringList titles;
        for (const ReportRow& row : result.rows)
            titles << row.Title;
        // 'big' shares priority 1 with the two ties and stays between them in insertion order.
        QCOMPARE(titles, QStringList({"first", "tie 1", "big", "tie 2", "last"}));
        QCOMPARE(result.rows.at(2).Details, filler.repeated(size));
    }

    void damagedPage_failsTheQueryWhole()
    {
        // 3000 notes spread the table over many pages, so garbage over the second half still
        // leaves the first pages readable.
        QVERIFY(NoteStore::Rewrite(database(), MakeNotes(3000)));
        QByteArray bytes = ReadBytes(database());
        // Garbage over the table's later pages: the first rows still read.
        for (qsizetype i = bytes.size() / 2; i < bytes.size(); ++i)
            bytes[i] = char(0xA5);
        WriteBytes(database(), bytes);
        const ReportRows result = ReadReportRows({.DatabasePath = database(), .Sql = all()});
        // Although the early rows read, the query fails as a whole and returns no partial rows.
        QCOMPARE(result.status, ReportRows::Status::QueryFailed);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(result.rows.isEmpty());
    }
};

PELLOMIR_CORE_TEST_MAIN(tst_report_query)
#include "tst_report_query.moc"
