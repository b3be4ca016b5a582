/*
 * Checks the PDF export command against a ReportFixture that is rebuilt for every test, covering
 * its save dialog, failure messages, target file and preview window. The fixture supplies the
 * database path, the output path, the scripted dialogs and the faulty outputs. init discards any
 * preview window before building the new fixture, and cleanup discards it again. Write failures
 * are simulated through FaultyOutput, and for the full-disk case through a FileSizeLimit held only
 * while the export runs.
 */
#include "ReportFixture.h"
#include "core/FileTypes.h"
#include "mainwindow/ReportCommands.h"
#include "preview/window_PDFView.h"
#include "support/ReportFailureRows.h"
#include "support/StoreFixtures.h"
#include "support/WidgetsTestMain.h"

#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfView>
#include <QPointer>
#include <QStandardPaths>

using namespace TestSupport;

namespace {

// The text of the first page the preview window shows.
QString shownText(const window_PDFView* window)
{
    // When the document has not reached Ready, the empty string returned here makes the callers'
    // startsWith checks fail.
    QPdfDocument* document = window->WinPreviewControl1()->document();
    if (document->status() != QPdfDocument::Status::Ready)
        return QString();
    // Only page 0 is read, which holds the report title.
    return document->getAllText(0).text();
}

void discardPreview()
{
    // Deleting a null pointer is a no-op, so this is fine when no window was opened.
    delete window_PDFView::Existing();
}

}

// The PDF report's steps, its messages, its file and the preview window.
class tst_pdf_report : public QObject {
    Q_OBJECT

    std::unique_ptr<ReportFixture> fixture;

    QString target() const { return fixture->Output(); }

private slots:
    void init()
    {
        discardPreview();
        // Assigning a new fixture destroys the previous one, so each test gets fresh dialogs and a
        // fresh directory.
        fixture = std::make_unique<ReportFixture>();
    }

    void cleanup() { discardPreview(); }

    // With no queued file answer the save dialog returns nothing, and the command must end before
    // it opens the database.
    void cancelledSaveDialog_endsBeforeTheDatabase()
    {
        // No database file: a report that went on would say so.
        ExportReportPDF(fixture->Input("Team"));
        QCOMPARE(fixture->dialogs->fileRequests.size(), 1);
        const FileRequest& request = fixture->dialogs->fileRequests.first();
        QCOMPARE(request.kind, FileRequest::Kind::Save);
        QCOMPARE(request.suggestedName, "ProgressReport.pdf");
        QCOMPARE(request.filter, FileTypeGroups1::Pdf().NameFilter());
        QCOMPARE(request.folder, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
        QCOMPARE(fixture->dialogs->messages, QStringList());
        QVERIFY(!QFile::exists(fixture->Database()));
        QVERIFY(!window_PDFView::Existing());
    }

    void databaseFailure_afterTheSaveDialog_writesNothing_data() { TestSupport::AddReadFailureRows(); }

    // The target starts with old bytes and the save dialog is answered with it. The failed read
    // must report the row's message and leave those bytes in place.
    void databaseFailure_afterTheSaveDialog_writesNothing()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, sql);
        QFETCH(QString, message);
        if (!setup.isEmpty())
            RunSql(fixture->Database(), setup);
        WriteBytes(target(), "last week's report");
        fixture->dialogs->fileAnswers = {target()};
        ExportReportPDF(fixture->Input("Team", sql));
        QCOMPARE(fixture->dialogs->fileRequests.size(), 1);
        QCOMPARE(fixture->dialogs->messages, QStringList({message}));
        QCOMPARE(ReadBytes(target()), QByteArray("last week's report"));
        // The directory holds the target, plus the database only when the row's setup created it,
        // so no temporary file is left.
        QCOMPARE(FilesIn(fixture->dir.path()).size(), setup.isEmpty() ? 1 : 2);
        QVERIFY(!window_PDFView::Existing());
    }

    // The document goes to a temporary file beside the target and replaces
    // it only when complete; a failure keeps the old file and the preview.
    // clang-format off
    void writeFailure_keepsTheOldFileAndThePreview_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        // Three faults are used: the target is a folder, the directory cannot be written, and the
        // disk is full. The disk-full case is simulated with a 64 KiB file size limit.
        QTest::newRow("target is a folder") << "folder" << "report.pdf is not a regular file";
        QTest::newRow("folder can't be written") << "unwritable" << "Not a directory";
        QTest::newRow("disk full") << "full" << "File too large";
    }
    // clang-format on

    void writeFailure_keepsTheOldFileAndThePreview()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        fixture->StoreManyItems();
        // The first export goes to a separate file, so a preview window is showing it before the
        // faulty export.
        const QString shown = fixture->dir.filePath("shown.pdf");
        fixture->dialogs->fileAnswers = {shown};
        ExportReportPDF(fixture->Input("Shown"));
        QPointer<window_PDFView> window = window_PDFView::Existing();
        QVERIFY(window);
        QVERIFY(shownText(window).startsWith("Shown Progress Report"));

        const QString path = fixture->FaultyOutput(fault);
        // This listing is taken after FaultyOutput has set up the fault, so the comparison catches
        // only files the failed export adds or removes.
        const QStringList filesBefore = FilesIn(fixture->dir.path());
        fixture->dialogs->fileAnswers = {path};
        {
            std::optional<FileSizeLimit> limit;
            if (fault == "full")
                limit.emplace(64 * 1024);
            ExportReportPDF(fixture->Input("Failed"));
        }
        QCOMPARE(fixture->dialogs->messages.size(), 1);
        const QString message = fixture->dialogs->messages.first();
        // The 15-character prefix must be followed by the reason text.
        QVERIFY2(message.startsWith("Export failed: " + reason) && message.size() > 15, qPrintable(message));
        QCOMPARE(FilesIn(fixture->dir.path()), filesBefore);
        // Only the full-disk target is a regular file with old bytes to keep.
        if (fault == "full")
            QCOMPARE(ReadBytes(path), QByteArray("last week's report"));
        // A failed export leaves the same window showing the earlier report.
        QCOMPARE(window_PDFView::Existing(), window.data());
        QVERIFY(shownText(window).startsWith("Shown Progress Report"));
    }

    void export_replacesTheFileAndShowsItInOneWindow()
    {
        fixture->Store({Item("Alpha")});
        WriteBytes(target(), "last week's report");
        // Each export answers the save dialog with the same target, which already holds old bytes
        // the first export must replace.
        const auto exportAs = [&](const QString& name) {
            fixture->dialogs->fileAnswers = {target()};
            ExportReportPDF(fixture->Input(name));
        };

        exportAs("First");
        QPointer<window_PDFView> window = window_PDFView::Existing();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), "Brenquil PDF View");
        QCOMPARE(window->size(), QSize(1220, 600));
        QCOMPARE(window->WinPreviewControl1()->objectName(), "WinPreviewControl1");
        QCOMPARE(window->WinPreviewControl1()->geometry(), window->rect());
        QVERIFY(shownText(window).startsWith("First Progress Report"));
        QCOMPARE(ReadPdf(target()).size(), 1);

        exportAs("Second");
        // The second export reuses the window and only reloads its document.
        QCOMPARE(window_PDFView::Existing(), window.data());
        QVERIFY(shownText(window).startsWith("Second Progress Report"));
        QVERIFY(ReadPdf(target()).first().Texts().contains("Second"));

        window->close();
        // Processing DeferredDelete destroys the closed window now, so both the QPointer and
        // Existing() become null before the third export.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        QVERIFY(!window_PDFView::Existing());
        exportAs("Third");
        QVERIFY(window_PDFView::Existing());
        QVERIFY(window_PDFView::Existing()->isVisible());
        QCOMPARE(window_PDFView::Existing()->size(), QSize(1220, 600));
        QVERIFY(shownText(window_PDFView::Existing()).startsWith("Third Progress Report"));
        QCOMPARE(fixture->dialogs->messages, QStringList());
        // The count of two is the target plus the database written by Store, so no temporary file
        // remains.
        QCOMPARE(FilesIn(fixture->dir.path()).size(), 2);
    }

    void previewWindow_loadWithoutFileChangesNothing_viewFollowsTheSize()
    {
        QVERIFY(WritePdfReport(target(), "Kept", {}));
        window_PDFView* window = window_PDFView::Instance();
        // Repeated Instance() calls give the same window.
        QCOMPARE(window_PDFView::Instance(), window);
        window->LoadPDF(target());
        // An empty path leaves the loaded document in place.
        window->LoadPDF(QString());
        QVERIFY(shownText(window).startsWith("Kept Progress Report"));
        window->Show();
        window->resize(700, 300);
        // The view's geometry tracks the window's new size.
        QCOMPARE(window->WinPreviewControl1()->geometry(), QRect(0, 0, 700, 300));
    }
};

PELLOMIR_WIDGETS_TEST_MAIN(tst_pdf_report)
#include "tst_pdf_report.moc"
