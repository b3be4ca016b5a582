#include "reports/PdfReport.h"

#include "core/FileTypes.h"
#include "core/WholeFile.h"
#include "core/WorkProgress.h"
#include "reports/PageSurface.h"
#include "reports/ReportLayout.h"
#include "reports/ReportWork.h"
#include "reports/window_PDFView.h"
#include "widgets/Dialogs.h"

#include <QPdfWriter>

void ExportReportPDF(const ReportInput& input)
{
    const std::optional<QString> path =
        Dialogs::Current().SaveFile(FileTypeGroups1::Pdf(), QStringLiteral("ProgressReport.pdf"));
    if (!path)
        return;
    WorkProgress progress;
    const ReportWork::End end = ReportWork::ReadAndWrite(input, progress, [&](const QList<ReportRow>& rows) {
        return WritePdfReport(*path, input.Name, rows, &progress);
    });
    if (end.status == ReportWork::End::Status::Failed)
        ShowMessage(end.message);
    if (end.status != ReportWork::End::Status::Done)
        return;
    window_PDFView* view = window_PDFView::Instance();
    view->LoadPDF(*path);
    view->Show();
}

std::optional<QString> WritePdfReport(const QString& path, const QString& name, const QList<ReportRow>& rows,
                                      WorkProgress* progress)
{
    WholeFile file;
    if (const auto error = file.Open(path))
        return error->message;
    std::optional<QString> error;
    {
        QPdfWriter writer(&file.device());
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        const MeasuringSurface measuring;
        error = DrawReport(writer, name, rows, DatePlacement::AfterLabel, &measuring.Measure(), progress);
    }
    if (!error && progress && progress->Cancelled())
        error = QStringLiteral("cancelled");
    // Returning without Commit discards the file: a WholeFile never put in place is deleted.
    if (error)
        return error;
    if (const auto failed = file.Commit())
        return failed->message;
    return std::nullopt;
}
