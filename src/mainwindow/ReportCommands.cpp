// The report commands: dialog, rows, writer, message, preview.
#include "mainwindow/ReportCommands.h"

#include "core/FileTypes.h"
#include "core/WorkProgress.h"
#include "mainwindow/ReportWork.h"
#include "preview/window_PDFView.h"
#include "printing/PrintedReport.h"
#include "reports/HtmlReport.h"
#include "reports/PdfReport.h"
#include "reports/SpreadsheetReport.h"
#include "widgets/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QUrl>

namespace {

// Builds the note shown after a workbook export: at most ten changed cells are listed, one per
// line, then a count of the rest. For example, 13 cells give the header, 10 lines and "... and 3
// more".
QString ChangesMessage(const QStringList& cells)
{
    constexpr qsizetype Listed = 10;
    QString text = QStringLiteral("Some cells were changed to fit the workbook:\n") + cells.mid(0, Listed).join(u'\n');
    if (cells.size() > Listed)
        text += QStringLiteral("\n... and %1 more").arg(cells.size() - Listed);
    return text;
}

using FileWriter = Result<void> (*)(const QString& path, const QString& name, const QList<ReportRow>& rows,
                                    WorkProgress* progress);

// Asks for the file, then reads the rows and writes them there in one run.
// Gives the file's path once it is written; nothing when the dialog is
// cancelled or the work fails (after its message) or is cancelled (silently).
std::optional<QString> ExportFile(const ReportInput& input, const FileType& type, const QString& suggestedName,
                                  FileWriter write)
{
    // The save dialog comes before any rows are read, so cancelling it costs no database work.
    const auto path = Dialogs::Current().SaveFile(type, suggestedName);
    if (!path)
        return std::nullopt;
    WorkProgress progress;
    // Reading and writing share one worker run and one progress. The lambda binds the chosen path
    // and the report name, so each FileWriter only receives the rows and the progress it reports
    // to and checks for a cancel.
    const ReportWork::Outcome outcome = ReportWork::ReadAndWrite(
        input, progress, [&](const QList<ReportRow>& rows) { return write(*path, input.Name, rows, &progress); });
    // Only Failed gets a message. Cancelled falls through to the empty return silently.
    if (outcome.status == ReportWork::Outcome::Status::Failed)
        ShowMessage(outcome.message);
    if (outcome.status != ReportWork::Outcome::Status::Done)
        return std::nullopt;
    return path;
}

}

// Unlike the file exports, the rows are read before the printer is chosen, so a read failure is
// reported without opening the print dialog.
void PrintReports(const ReportInput& input)
{
    WorkProgress progress;
    const ReportRows result = ReportWork::ReadRows(input, progress);
    if (result.status == ReportRows::Status::Cancelled)
        return;
    if (result.status != ReportRows::Status::Read) {
        ShowMessage(ReportWork::ReadFailureMessage(result));
        return;
    }
    const std::unique_ptr<QPrinter> printer = Dialogs::Current().ChoosePrinter();
    if (!printer)
        return;
    // Painting on a printer away from the user-interface thread is supported.
    const auto printed = ReportWork::WriteRows(
        progress, [&] { return WritePrintedReport(*printer, input.Name, result.rows, &progress); });
    // A failed print after a cancel is not reported, since the error then comes from the cancel.
    if (!printed && !progress.Cancelled())
        ShowMessage(QStringLiteral("Print failed: ") + printed.error().message);
}

void ExportReportPDF(const ReportInput& input)
{
    // Writes the file through ExportFile, then loads it into the preview window.
    const auto path = ExportFile(input, FileTypeGroups1::Pdf(), QStringLiteral("ProgressReport.pdf"), WritePdfReport);
    if (!path)
        return;
    // A cancel while the preview reads the file leaves no new window.
    const bool existed = window_PDFView::Existing();
    const QPointer<window_PDFView> view = window_PDFView::Instance();
    if (view->LoadPDF(*path))
        view->Show();
    else if (view && !existed)
        delete view;
}

void ExportReportHTML(const ReportInput& input)
{
    // The written page is opened by its absolute path as a local file URL.
    if (const auto path =
            ExportFile(input, FileTypeGroups1::Html(), QStringLiteral("ProgressReport.html"), WriteHtmlReport))
        Dialogs::Current().OpenUrl(QUrl::fromLocalFile(QFileInfo(*path).absoluteFilePath()));
}

void ExportReportToExcel(const ReportInput& input)
{
    // Checks the path first, so an empty or missing database file gets its own message rather than
    // a connection failure.
    if (input.DatabasePath.isEmpty() || !QFileInfo::exists(input.DatabasePath)) {
        ShowMessage(QStringLiteral("Database file was not found  ") + QDir::toNativeSeparators(input.DatabasePath));
        return;
    }
    WorkProgress progress;
    const ReportRows result = ReportWork::ReadRows(input, progress);
    if (result.status == ReportRows::Status::Cancelled)
        return;
    if (result.status != ReportRows::Status::Read) {
        // A connection failure is prefixed "Could not open database  " here instead of the default
        // wording.
        ShowMessage(ReportWork::ReadFailureMessage(result, QStringLiteral("Could not open database  ")));
        return;
    }
    // For the workbook, the save dialog comes after the rows are read.
    const auto path = Dialogs::Current().SaveFile(FileTypeGroups1::Excel(), QStringLiteral("ProgressReport.xlsx"));
    if (!path)
        return;
    const auto changedCells = ReportWork::WriteRows(
        progress, [&] { return WriteSpreadsheetReport(*path, input.Name, result.rows, &progress); });
    // Only failures in the Write part get the "Export failed: " prefix; others show their message
    // alone. Nothing is shown after a cancel.
    if (!changedCells) {
        const SpreadsheetFailure& failure = changedCells.error();
        if (!progress.Cancelled())
            ShowMessage((failure.part == SpreadsheetFailure::Part::Write ? ReportWork::ExportFailed : QString())
                        + failure.message);
        return;
    }
    // The completion message comes first; the list of changed cells follows as a second message
    // only when there are any.
    ShowMessage(QStringLiteral("Export complete  ") + QDir::toNativeSeparators(QFileInfo(*path).absoluteFilePath()));
    if (!changedCells->isEmpty())
        ShowMessage(ChangesMessage(*changedCells));
}
