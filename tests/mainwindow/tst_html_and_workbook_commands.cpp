/*
 * Checks what the HTML, PDF, workbook and print report commands ask, show, open and write. Each
 * test stores notes through the fixture, runs a command with its save dialog answered by a path,
 * then inspects what the scripted dialogs recorded (file requests, messages, opened URLs) and the
 * files left in the folder. HTML asks for its file first and opens the page silently after
 * writing. The workbook reads the database before asking and reports completion with its path
 * instead of opening anything. Cancelled dialogs, read failures and writer failures are each
 * checked to leave the folder as it was.
 */
#include "core/FileTypes.h"
#include "mainwindow/ReportCommands.h"
#include "preview/window_PDFView.h"
#include "support/ReportFailureRows.h"
#include "support/ReportNotes.h"
#include "support/ReportTest.h"
#include "support/StoreFixtures.h"
#include "support/WidgetsTestMain.h"

#include <QDir>
#include <QPrinter>
#include <QStandardPaths>
#include <QTest>

#include <cstring>
#include <optional>

using namespace TestSupport;

// What the HTML and workbook commands ask, show and open around their
// writers, and how each report command reports a writer's failure.
class tst_html_and_workbook_commands : public ReportTest {
    Q_OBJECT

    QString page() const { return folder() + QStringLiteral("/ProgressReport.html"); }
    QString workbook() const { return folder() + QStringLiteral("/ProgressReport.xlsx"); }
    // Two spaces separate the words from the path, as the workbook command's completion message
    // has them.
    QString completeMessage() const { return QStringLiteral("Export complete  ") + workbook(); }

    // Runs the command ("html", "pdf", "workbook" or "print") with its dialog
    // answered by path.
    void runCommand(const QString& command, const QString& path)
    {
        // Print gets its target from a scripted printer writing a PDF to path instead of a save
        // dialog, so it goes through PrintReports rather than Run.
        if (command == "print") {
            dialogs->printerAnswers.push_back(ScriptedDialogs::PdfPrinter(path));
            PrintReports({.DatabasePath = database(), .Sql = all(), .Name = "R"});
            return;
        }
        // Any command other than "html" or "pdf" runs the workbook export.
        Run(command == "html"  ? ExportReportHTML
            : command == "pdf" ? ExportReportPDF
                               : ExportReportToExcel,
            path, "R", all());
    }

    // One save dialog was asked, suggesting name of the file type on the desktop.
    void checkSaveDialog(const QString& name, const FileType& type) const
    {
        // Exactly one request, so a command that asked twice fails here.
        QCOMPARE(dialogs->fileRequests.size(), 1);
        const FileRequest request = dialogs->fileRequests.first();
        QCOMPARE(request.kind, FileRequest::Kind::Save);
        QCOMPARE(request.suggestedName, name);
        QCOMPARE(request.filter, type.NameFilter());
        // The dialog suggests the desktop; only the scripted answer places the file in folder().
        QCOMPARE(request.folder, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    }

private slots:
    void init() { Reset(); }

    // The preview window outlives the command that opened it, so deleting it keeps one test's
    // preview from spoiling a later check that none exists.
    void cleanup() { delete window_PDFView::Existing(); }

    void html_asksForTheFileThenOpensIt()
    {
        store(MakeNotes(1));
        Run(ExportReportHTML, page(), "R", all());
        checkSaveDialog(QStringLiteral("ProgressReport.html"), FileTypeGroups1::Html());
        QCOMPARE(dialogs->messages, QStringList());
        QCOMPARE(dialogs->openedUrls, QList<QUrl>{QUrl::fromLocalFile(page())});
        QCOMPARE(dialogs->openedUrls.first().toString(), "file://" + page());
    }

    void html_cancelledDoesNothing()
    {
        // Called without Run, so no answer is scripted and the save dialog comes back cancelled.
        ExportReportHTML({.DatabasePath = database(), .Sql = all(), .Name = "R"});
        QCOMPARE(dialogs->fileRequests.size(), 1);
        QVERIFY(dialogs->messages.isEmpty());
        QVERIFY(dialogs->openedUrls.isEmpty());
        QCOMPARE(FilesIn(folder()), QStringList());
    }

    void html_exportTwice_replacesAndOpensThePage()
    {
        store(MakeNotes(3));
        Run(ExportReportHTML, page(), "First", all());
        store(MakeNotes(1));
        Run(ExportReportHTML, page(), "Second", all());
        const QByteArray written = ReadBytes(page());
        // Only the second title is in the file, so the page is replaced rather than appended to,
        // and no other file is left beside it.
        QVERIFY(written.contains("Second Progress Report") && !written.contains("First"));
        QCOMPARE(FilesIn(folder()), QStringList{"ProgressReport.html"});
        // Each export opens the page, hence two equal URLs.
        QCOMPARE(dialogs->openedUrls, QList<QUrl>(2, QUrl::fromLocalFile(page())));
    }

    void html_readFailure_afterTheDialog_writesNothing_data() { AddReadFailureRows(); }

    void html_readFailure_afterTheDialog_writesNothing()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, sql);
        QFETCH(QString, message);
        // An empty setup runs no SQL before the command.
        if (!setup.isEmpty())
            RunSql(database(), setup);
        Run(ExportReportHTML, page(), "R", sql);
        // The dialog was still asked, since HTML reads only after the file is chosen; the read
        // failure then stops it before anything is written.
        QCOMPARE(dialogs->fileRequests.size(), 1);
        QCOMPARE(dialogs->messages, QStringList{message});
        QVERIFY(dialogs->openedUrls.isEmpty());
        QCOMPARE(FilesIn(folder()), QStringList());
    }

    // clang-format off
    void workbook_readFailure_beforeTheDialog_data()
    {
        QTest::addColumn<QStringList>("setup"); // "none": no database file
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        // The %1 is filled with the database path in the test body.
        QTest::newRow("no database file") << QStringList{"none"} << all() << "Database file was not found  %1";
        QTest::newRow("no table") << QStringList{"CREATE TABLE Other (x)"} << all() << "Query failed: no such table: Note";
        QTest::newRow("not a database") << QStringList{"garbage"} << all() << "Query failed: file is not a database";
        QTest::newRow("a folder") << QStringList{"folder"} << all() << "Could not open database  Notes.sqlite is not a regular file";
        QTest::newRow("empty query") << QStringList{"CREATE TABLE Other (x)"} << QString() << "Query failed: ";
    }
    // clang-format on

    void workbook_readFailure_beforeTheDialog()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, sql);
        QFETCH(QString, message);
        // "folder", "garbage" and "none" are markers handled here; any other setup list is run as
        // SQL statements.
        if (setup == QStringList{"folder"})
            QVERIFY(QDir().mkdir(database()));
        else if (setup == QStringList{"garbage"})
            WriteBytes(database(), QByteArray(4096, 'x'));
        else if (setup != QStringList{"none"})
            RunSql(database(), setup);
        Run(ExportReportToExcel, workbook(), "R", sql);
        // replace edits the fetched copy; only the row without a database file has a %1.
        QCOMPARE(dialogs->messages, QStringList{message.replace("%1", database())});
        // No file request at all: the workbook reads first, so a read failure stops it before the
        // dialog.
        QVERIFY(dialogs->fileRequests.isEmpty());
        QCOMPARE(FilesIn(folder()), QStringList());
    }

    void workbook_asksForTheFileAfterReading_data()
    {
        QTest::addColumn<int>("items");
        QTest::newRow("one item") << 1;
        // With no items the workbook is still asked for, written and reported complete.
        QTest::newRow("no items") << 0;
    }

    void workbook_asksForTheFileAfterReading()
    {
        QFETCH(int, items);
        store(MakeNotes(items));
        Run(ExportReportToExcel, workbook(), "R", all());
        checkSaveDialog(QStringLiteral("ProgressReport.xlsx"), FileTypeGroups1::Excel());
        // The workbook is not opened; its path is reported in the message instead.
        QCOMPARE(dialogs->messages, QStringList{completeMessage()});
        QVERIFY(dialogs->openedUrls.isEmpty());
        QCOMPARE(FilesIn(folder()), QStringList{"ProgressReport.xlsx"});
    }

    void workbook_cancelledDoesNothing()
    {
        store(MakeNotes(1));
        ExportReportToExcel({.DatabasePath = database(), .Sql = all(), .Name = "R"});
        QCOMPARE(dialogs->fileRequests.size(), 1);
        QVERIFY(dialogs->messages.isEmpty());
        QCOMPARE(FilesIn(folder()), QStringList());
    }

    // The cells the writer changed are named after the success message, the
    // first ten of them.
    void workbook_namesTheChangedCells_data()
    {
        QTest::addColumn<NoteList>("notes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("named");
        // 32767 characters plus "cut" makes 32770, so three characters must be cut from this
        // title.
        const QString longText = QString(32767, u'é') + QStringLiteral("cut");
        const QString unfit =
            QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0xFFFF) + QStringLiteral("c");
        // As the expected lines show, the name goes in L1 and item rows start at row 2, with the
        // title in C and the details in D. Here the 33000-character name, the long title in C2 and
        // the 40000 'd' details in D3 are cut, and D2 loses its NUL and U+FFFF.
        QTest::newRow("four") << NoteList{Item(longText, 0, unfit), Item("t", 1, QString(40000, u'd'))}
                              << QString(33000, u'n')
                              << "L1: text cut to 32767 characters\n"
                                 "C2: text cut to 32767 characters\n"
                                 "D2: characters removed that a workbook cannot hold\n"
                                 "D3: text cut to 32767 characters";
        NoteList twelve;
        QStringList named;
        for (int i = 0; i < 12; ++i) {
            // Each of the twelve titles holds a NUL, so cells C2 to C13 all change; only C2 to C11
            // are named, and the other two are counted.
            twelve << Item(QStringLiteral("nul") + QChar(0));
            if (i < 10)
                named << QStringLiteral("C%1: characters removed that a workbook cannot hold").arg(i + 2);
        }
        QTest::newRow("twelve") << twelve << QString() << named.join('\n') + "\n... and 2 more";
    }

    void workbook_namesTheChangedCells()
    {
        QFETCH(NoteList, notes);
        QFETCH(QString, name);
        QFETCH(QString, named);
        store(notes);
        Run(ExportReportToExcel, workbook(), name, all());
        // The completion message comes first, then one message naming the changed cells.
        QCOMPARE(dialogs->messages,
                 QStringList({completeMessage(), "Some cells were changed to fit the workbook:\n" + named}));
    }

    // Each command shows its writer's failure after its own prefix, and the
    // file that was there stays byte for byte, with nothing beside it.
    void writerFailure_isShownAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("place"); // "folder": a folder at the chosen place
        QTest::addColumn<QString>("reason");
        // Each command gets two rows: a folder standing at the chosen path, and an ordinary file
        // written under a size limit.
        for (const char* command : {"html", "pdf", "workbook", "print"}) {
            const QString special = "special" + ReportSuffix(QString::fromLatin1(command));
            QTest::addRow("%s, a folder", command) << command << "folder" << special + " is not a regular file";
            // The zip library gives its own words for a write past the limit.
            QTest::addRow("%s, file too large", command)
                << command << "file"
                << (std::strcmp(command, "workbook") ? "File too large" : "ZIP_ERRNO while creating the xlsx file");
        }
    }

    void writerFailure_isShownAndKeepsTheOldFile()
    {
        QFETCH(QString, command);
        QFETCH(QString, place);
        QFETCH(QString, reason);
        // Twenty items so the output grows past the limit set below.
        store(MakeNotes(20));
        const QString path = folder() + "/special" + ReportSuffix(command);
        if (place == "folder")
            QVERIFY(QDir().mkpath(path + "/inside"));
        else
            WriteBytes(path, "last week's report");
        // Bytes and file list are taken before the command, so a partial write or a leftover
        // temporary file shows in the checks.
        const QByteArray old = ReadBytes(path);
        const QStringList files = FilesIn(folder());
        {
            // The limit belongs to this block and is destroyed at its end, before the checks read
            // any file.
            std::optional<FileSizeLimit> limit;
            if (place == "file")
                limit.emplace(200);
            runCommand(command, path);
        }
        // Print reports its failures under its own prefix; the three exports share one.
        const QString prefix = QString::fromLatin1(command == "print" ? "Print failed: " : "Export failed: ");
        QCOMPARE(dialogs->messages.size(), 1);
        const QString message = dialogs->messages.first();
        QVERIFY2(message.startsWith(prefix) && message.contains(reason), qPrintable(message));
        // The zip library's words for a write past the limit go on.
        if (place == "folder" || command != "workbook")
            QCOMPARE(message, prefix + reason);
        // Print asked its print dialog exactly once before its writer failed.
        if (command == "print")
            QCOMPARE(dialogs->printDialogs, 1);
        QCOMPARE(ReadBytes(path), old);
        QCOMPARE(FilesIn(folder()), files);
        QVERIFY(dialogs->openedUrls.isEmpty());
        // A failed PDF export or print opens no preview.
        QVERIFY(!window_PDFView::Existing());
    }
};

PELLOMIR_WIDGETS_TEST_MAIN(tst_html_and_workbook_commands)
#include "tst_html_and_workbook_commands.moc"
