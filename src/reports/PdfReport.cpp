#include "reports/PdfReport.h"

#include "core/FileTypes.h"
#include "core/WorkProgress.h"
#include "reports/PageSurface.h"
#include "reports/ReportLayout.h"
#include "reports/ReportWork.h"
#include "reports/window_PDFView.h"
#include "widgets/Dialogs.h"

#include <QPdfWriter>
#include <QSaveFile>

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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    std::optional<QString> error;
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        const MeasuringSurface measuring;
        error = DrawReport(writer, name, rows, DatePlacement::AfterLabel, &measuring.Measure(), progress);
    }
    if (!error && progress && progress->Cancelled())
        error = QStringLiteral("cancelled");
    if (!error && !file.commit())
        error = file.errorString();
    return error;
}
