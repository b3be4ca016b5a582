#include "reports/PrintedReport.h"

#include "reports/ReportLayout.h"
#include "widgets/Dialogs.h"

#include <QPrinter>

void PrintReports(const ReportInput& input)
{
    const ReportRows result = ReadReportRows(input);
    if (result.status != ReportRows::Status::Read) {
        ShowMessage(result.Message());
        return;
    }
    const std::unique_ptr<QPrinter> printer = Dialogs::Current().ChoosePrinter();
    if (!printer)
        return;
    if (const auto error = PrintReport(*printer, input.Name, result.rows))
        ShowMessage(QStringLiteral("Print failed: ") + *error);
}

std::optional<QString> PrintReport(QPrinter& printer, const QString& name, const QList<ReportRow>& rows)
{
    // The layout's margins are measured from the paper's edges.
    printer.setFullPage(true);
    // The name a print queue shows for the job.
    printer.setDocName(ReportTitle(name));
    const auto error = DrawReport(printer, name, rows, DatePlacement::Fixed);
    if (!error && printer.printerState() == QPrinter::Error)
        return QStringLiteral("the printer reported an error");
    return error;
}
