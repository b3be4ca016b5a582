#include "ReportFixture.h"
#include "mainwindow/ReportCommands.h"
#include "support/ReportFailureRows.h"
#include "support/StoreFixtures.h"
#include "support/WidgetsTestMain.h"

using namespace TestSupport;

// The printed report's steps and messages: the query runs before the print
// dialog, and every failure is told and ends the command.
class tst_printed_report : public QObject {
    Q_OBJECT

    std::unique_ptr<ReportFixture> fixture;

    // Answers the next print dialog with a printer into the fixture's output.
    void answerPrinter(const QString& path)
    {
        fixture->dialogs->printerAnswers.push_back(ScriptedDialogs::PdfPrinter(path));
    }

private slots:
    void init() { fixture = std::make_unique<ReportFixture>(); }

    void databaseFailure_beforeThePrintDialog_data() { TestSupport::AddReadFailureRows(); }

    void databaseFailure_beforeThePrintDialog()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, sql);
        QFETCH(QString, message);
        if (!setup.isEmpty())
            RunSql(fixture->Database(), setup);
        answerPrinter(fixture->Output());
        PrintReports(fixture->Input("Team", sql));
        QCOMPARE(fixture->dialogs->messages, QStringList({message}));
        QCOMPARE(fixture->dialogs->printDialogs, 0);
        QVERIFY(!QFile::exists(fixture->Output()));
    }

    void cancelledPrintDialog_printsNothing_nextPrintAsksAgain()
    {
        fixture->Store({Item("Alpha")});
        PrintReports(fixture->Input("Team"));
        QCOMPARE(fixture->dialogs->printDialogs, 1);
        QCOMPARE(fixture->dialogs->messages, QStringList());
        QCOMPARE(FilesIn(fixture->dir.path()), QStringList({"Notes.sqlite"}));

        answerPrinter(fixture->Output());
        PrintReports(fixture->Input("Team"));
        QCOMPARE(fixture->dialogs->printDialogs, 2);
        QCOMPARE(ReadPdf(fixture->Output()).size(), 1);
        QCOMPARE(fixture->dialogs->messages, QStringList());
    }

    // The job carries the title the header shows.
    // clang-format off
    void printJob_namedAfterTheReport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("name") << "Team" << "Team Progress Report";
        QTest::newRow("no name") << "" << " Progress Report";
    }
    // clang-format on

    void printJob_namedAfterTheReport()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        fixture->Store({Item("Alpha")});
        answerPrinter(fixture->Output());
        PrintReports(fixture->Input(name));
        QCOMPARE(ReadPdfInfo(fixture->Output()).title, title);
    }

    // Printing into a file goes into a file beside it that replaces it only
    // when whole: a failure says why and keeps the old file, and nothing else.
    // clang-format off
    void printToFile_failure_isToldAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("target is a folder") << "folder" << "Print failed: report.pdf is not a regular file";
        QTest::newRow("disk full") << "full" << "Print failed: File too large";
        QTest::newRow("no folder to write in") << "unwritable" << "Print failed: Not a directory";
    }
    // clang-format on

    void printToFile_failure_isToldAndKeepsTheOldFile()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        fixture->StoreManyItems();
        const QString path = fixture->FaultyOutput(fault);
        const QStringList files = FilesIn(fixture->dir.path());
        answerPrinter(path);
        {
            std::optional<FileSizeLimit> limit;
            if (fault == "full")
                limit.emplace(64 * 1024);
            PrintReports(fixture->Input("Team"));
        }
        QCOMPARE(fixture->dialogs->printDialogs, 1);
        QCOMPARE(fixture->dialogs->messages, QStringList({message}));
        QCOMPARE(FilesIn(fixture->dir.path()), files);
        if (fault == "full")
            QCOMPARE(ReadBytes(path), QByteArray("last week's report"));
    }
};

PELLOMIR_WIDGETS_TEST_MAIN(tst_printed_report)
#include "tst_printed_report.moc"
