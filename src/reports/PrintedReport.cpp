/*
 * Runs the printed report: the rows are read with progress, a printer is chosen in the dialog, and
 * the rows are drawn on it by DrawReport with dates in fixed columns.
 */
#include "reports/PrintedReport.h"

#include "reports/ReportLayout.h"
#include "reports/ReportWork.h"
#include "widgets/Dialogs.h"

#include <QPrinter>

void PrintReports(const ReportInput& input)
{
    WorkProgress progress;
    // The same progress counts both the reading and the printing.
    const ReportRows result = ReportWork::ReadRows(input, progress);
    if (result.status == ReportRows::Status::Cancelled)
        return;
    if (result.status != ReportRows::Status::Read) {
        ShowMessage(result.Message());
        return;
    }
    const std::unique_ptr<QPrinter> printer = Dialogs::Current().ChoosePrinter();
    if (!printer)
        return;
    // Painting on a printer away from the user-interface thread is supported.
    const auto error =
        ReportWork::WriteRows(progress, [&] { return PrintReport(*printer, input.Name, result.rows, &progress); });
    // After a cancel no message is shown, even though printing returned an error.
    if (error && !progress.Cancelled())
        ShowMessage(QStringLiteral("Print failed: ") + *error);
}

std::optional<QString> PrintReport(QPrinter& printer, const QString& name, const QList<ReportRow>& rows,
                                   WorkProgress* progress)
{
    // The layout's margins are measured from the paper's edges.
    printer.setFullPage(true);
    const auto error = DrawReport(printer, name, rows, DatePlacement::Fixed, nullptr, progress);
    // DrawReport can succeed while the printer's state says it failed; that counts as a failure.
    if (!error && printer.printerState() == QPrinter::Error)
        return QStringLiteral("the printer reported an error");
    return error;
}
