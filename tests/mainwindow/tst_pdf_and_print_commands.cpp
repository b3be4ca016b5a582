/*
 * Drives the PDF export and print commands through scripted dialogs and checks what they ask for,
 * what messages they give, and what they leave on disk and in the preview window. init deletes any
 * preview window and then calls Reset(), so each test starts with no window and an empty dialog
 * script. cleanup deletes the window again, so a window shown by one test never reaches the next.
 * Answers are queued before a command runs: fileAnswers for the save dialog and printerAnswers for
 * the print dialog. A test that queues none sees the command end as if the user had cancelled.
 * Most checks compare a folder's listing before and after, so any file the command leaves beside
 * its target shows up.
 */
#include "core/FileTypes.h"
#include "mainwindow/ReportCommands.h"
#include "preview/window_PDFView.h"
#include "reports/PdfReport.h"
#include "support/PdfReader.h"
#include "support/ReportFailureRows.h"
#include "support/ReportNotes.h"
#include "support/ReportTest.h"
#include "support/WidgetsTestMain.h"

#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfView>
#include <QPointer>
#include <QPrinter>
#include <QStandardPaths>

using namespace TestSupport;

namespace {

// The text of the first page the preview window shows.
QString ShownText(const window_PDFView* window)
{
    // The view's QPdfDocument is only readable once its status is Ready. Before any load, or after
    // a failed one, the empty string returned here makes every startsWith check fail.
    QPdfDocument* document = window->WinPreviewControl1()->document();
    if (document->status() != QPdfDocument::Status::Ready)
        return QString();
    // Only page 0 is read, so callers test the report title at the top of the first page.
    return document->getAllText(0).text();
}

void DiscardPreview()
{
    // Deleting a null pointer does nothing, so this can run whether or not a window exists.
    delete window_PDFView::Existing();
}

}

// The PDF and print commands: their dialogs, messages and the preview
// window; what the writers put in the file is checked at the writers.
class tst_pdf_and_print_commands : public ReportTest {
    Q_OBJECT

    QString target() const { return folder() + QStringLiteral("/report.pdf"); }

    ReportInput input(const QString& name, const QString& sql = all()) const
    {
        // Fields not named here keep their defaults. The sql argument defaults to all(), the query
        // the tests use for a full report.
        return {.DatabasePath = database(), .Sql = sql, .Name = name};
    }

    // Answers the next print dialog with a printer into path.
    void answerPrinter(const QString& path) { dialogs->printerAnswers.push_back(ScriptedDialogs::PdfPrinter(path)); }

    // Runs command with files limited to 64 KiB when the fault is a full disk.
    void runWith(const QString& fault, void (*command)(const ReportInput&), const QString& name)
    {
        // The limit exists only for the "full" fault. As a local it lives until runWith returns,
        // so it covers the whole command call and no checks made afterwards.
        std::optional<FileSizeLimit> limit;
        if (fault == "full")
            limit.emplace(64 * 1024);
        command(input(name));
    }

private slots:
    void init()
    {
        // The preview window is discarded before Reset(), so no window from an earlier test can
        // still hold a file under the fixture's folders while they are reset.
        DiscardPreview();
        Reset();
    }

    void cleanup() { DiscardPreview(); }

    // No file answer is queued, so the save dialog comes back empty. The command must stop there,
    // after exactly one request with the expected kind, name, filter and folder.
    void cancelledSaveDialog_endsBeforeTheDatabase()
    {
        // No database file: a report that went on would say so.
        ExportReportPDF(input("Team"));
        QCOMPARE(dialogs->fileRequests.size(), 1);
        const FileRequest& request = dialogs->fileRequests.first();
        QCOMPARE(request.kind, FileRequest::Kind::Save);
        QCOMPARE(request.suggestedName, "ProgressReport.pdf");
        QCOMPARE(request.filter, FileTypeGroups1::Pdf().NameFilter());
        QCOMPARE(request.folder, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
        QCOMPARE(dialogs->messages, QStringList());
        QVERIFY(!QFile::exists(database()));
        QVERIFY(!window_PDFView::Existing());
    }

    void databaseFailure_afterTheSaveDialog_writesNothing_data() { TestSupport::AddReadFailureRows(); }

    // Each row can prepare the database with setup, then names the query and the exact message its
    // failure must produce.
    void databaseFailure_afterTheSaveDialog_writesNothing()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, sql);
        QFETCH(QString, message);
        if (!setup.isEmpty())
            RunSql(database(), setup);
        // These old bytes let the checks prove that the failed export never touched the target.
        WriteBytes(target(), "last week's report");
        dialogs->fileAnswers = {target()};
        ExportReportPDF(input("Team", sql));
        QCOMPARE(dialogs->fileRequests.size(), 1);
        QCOMPARE(dialogs->messages, QStringList({message}));
        QCOMPARE(ReadBytes(target()), QByteArray("last week's report"));
        QCOMPARE(FilesIn(folder()), QStringList({"report.pdf"}));
        // The database folder holds Notes.sqlite only when the row's setup created it. A failed
        // read must not create a database.
        QCOMPARE(FilesIn(dir.path()), setup.isEmpty() ? QStringList() : QStringList({"Notes.sqlite"}));
        QVERIFY(!window_PDFView::Existing());
    }

    // A failed write says why after "Export failed: ", and keeps the old
    // file and the preview of the last export. The reasons of every fault
    // are the writer's; these rows show the command passes them on.
    // clang-format off
    void writeFailure_keepsTheOldFileAndThePreview_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        // The fault goes to FaultyOutput and runWith. The reason is the text that must follow
        // "Export failed: " in the message.
        QTest::newRow("target is a folder") << "folder" << "report.pdf is not a regular file";
        QTest::newRow("disk full") << "full" << "File too large";
    }
    // clang-format on

    void writeFailure_keepsTheOldFileAndThePreview()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        // The first export succeeds into shown.pdf, so a preview window exists before the failing
        // export runs.
        store(ManyItems());
        const QString shown = folder() + QStringLiteral("/shown.pdf");
        dialogs->fileAnswers = {shown};
        ExportReportPDF(input("Shown"));
        QPointer<window_PDFView> window = window_PDFView::Existing();
        QVERIFY(window);
        QVERIFY(ShownText(window).startsWith("Shown Progress Report"));

        const QString path = FaultyOutput(fault, folder());
        // This snapshot is taken after FaultyOutput has prepared the faulty path, so any file the
        // failed write leaves behind changes the listing.
        const QStringList filesBefore = FilesIn(folder());
        dialogs->fileAnswers = {path};
        runWith(fault, ExportReportPDF, "Failed");
        QCOMPARE(dialogs->messages.size(), 1);
        const QString message = dialogs->messages.first();
        // "Export failed: " is 15 characters long, so the size check requires some reason text
        // after the prefix.
        QVERIFY2(message.startsWith("Export failed: " + reason) && message.size() > 15, qPrintable(message));
        QCOMPARE(FilesIn(folder()), filesBefore);
        // Only in the full-disk row is the target a regular file holding old content, and that
        // content must survive the failed write.
        if (fault == "full")
            QCOMPARE(ReadBytes(path), QByteArray("last week's report"));
        // The failure neither replaces nor closes the window, and the window keeps showing the
        // earlier report.
        QCOMPARE(window_PDFView::Existing(), window.data());
        QVERIFY(ShownText(window).startsWith("Shown Progress Report"));
    }

    void export_replacesTheFileAndShowsItInOneWindow()
    {
        store({Item("Alpha")});
        WriteBytes(target(), "last week's report");
        // The lambda captures by reference and sets the file answer again before each export, so
        // every export targets the same file.
        const auto exportAs = [&](const QString& name) {
            dialogs->fileAnswers = {target()};
            ExportReportPDF(input(name));
        };

        exportAs("First");
        QPointer<window_PDFView> window = window_PDFView::Existing();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), "Brenquil PDF View");
        QCOMPARE(window->size(), QSize(1220, 600));
        QCOMPARE(window->WinPreviewControl1()->objectName(), "WinPreviewControl1");
        // The view fills the whole client area of the window.
        QCOMPARE(window->WinPreviewControl1()->geometry(), window->rect());
        QVERIFY(ShownText(window).startsWith("First Progress Report"));
        QCOMPARE(ReadPdf(target()).size(), 1);

        exportAs("Second");
        // A second export reuses the open window rather than creating another.
        QCOMPARE(window_PDFView::Existing(), window.data());
        QVERIFY(ShownText(window).startsWith("Second Progress Report"));
        QVERIFY(ReadPdf(target()).first().Texts().contains("Second"));

        window->close();
        // Closing the window hands it to deferred deletion. Sending the posted DeferredDelete
        // events destroys it now, so the QPointer becomes null and Existing() returns null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        QVERIFY(!window_PDFView::Existing());
        // With no window left, the third export must create a new one at the same fixed size.
        exportAs("Third");
        QVERIFY(window_PDFView::Existing());
        QVERIFY(window_PDFView::Existing()->isVisible());
        QCOMPARE(window_PDFView::Existing()->size(), QSize(1220, 600));
        QVERIFY(ShownText(window_PDFView::Existing()).startsWith("Third Progress Report"));
        QCOMPARE(dialogs->messages, QStringList());
        // Three exports to one target leave only report.pdf in the folder, with no leftover
        // temporary file.
        QCOMPARE(FilesIn(folder()), QStringList({"report.pdf"}));
    }

    void previewWindow_loadWithoutFileChangesNothing_viewFollowsTheSize()
    {
        QVERIFY(WritePdfReport(target(), "Kept", {}));
        window_PDFView* window = window_PDFView::Instance();
        // Instance() returns the same window on every call instead of making a new one.
        QCOMPARE(window_PDFView::Instance(), window);
        window->LoadPDF(target());
        // Loading with an empty path keeps the document loaded by the previous call.
        window->LoadPDF(QString());
        QVERIFY(ShownText(window).startsWith("Kept Progress Report"));
        window->Show();
        window->resize(700, 300);
        // After Show(), resizing to 700 by 300 resizes the view to exactly that size at the
        // origin.
        QCOMPARE(window->WinPreviewControl1()->geometry(), QRect(0, 0, 700, 300));
    }

    // The printed report's query runs before the print dialog, and every
    // failure is told and ends the command.
    void databaseFailure_beforeThePrintDialog_data() { TestSupport::AddReadFailureRows(); }

    void databaseFailure_beforeThePrintDialog()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, sql);
        QFETCH(QString, message);
        if (!setup.isEmpty())
            RunSql(database(), setup);
        answerPrinter(target());
        PrintReports(input("Team", sql));
        QCOMPARE(dialogs->messages, QStringList({message}));
        // printDialogs staying at 0 proves the query fails before the print dialog is ever opened.
        QCOMPARE(dialogs->printDialogs, 0);
        QVERIFY(!QFile::exists(target()));
    }

    void cancelledPrintDialog_printsNothing_nextPrintAsksAgain()
    {
        store({Item("Alpha")});
        // No printer answer is queued, so the dialog counts as cancelled and no output file
        // appears.
        PrintReports(input("Team"));
        QCOMPARE(dialogs->printDialogs, 1);
        QCOMPARE(dialogs->messages, QStringList());
        QCOMPARE(FilesIn(folder()), QStringList());

        // The cancelled dialog did not disable printing: the next PrintReports opens a second
        // dialog and prints one page into target.
        answerPrinter(target());
        PrintReports(input("Team"));
        QCOMPARE(dialogs->printDialogs, 2);
        const QList<PdfPage> pages = ReadPdf(target());
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].Texts().contains("Alpha"));
        // The PDF metadata title is the report name followed by " Progress Report".
        QCOMPARE(ReadPdfInfo(target()).title, "Team Progress Report");
        QCOMPARE(dialogs->messages, QStringList());
    }
};

PELLOMIR_WIDGETS_TEST_MAIN(tst_pdf_and_print_commands)
#include "tst_pdf_and_print_commands.moc"
