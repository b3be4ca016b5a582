#include "reports/PdfReport.h"

#include "core/WholeFile.h"
#include "core/WorkProgress.h"
#include "reports/PageSurface.h"
#include "reports/ReportLayout.h"

#include <QPdfWriter>

Result<void> WritePdfReport(const QString& path, const QString& name, const QList<ReportRow>& rows,
                            WorkProgress* progress)
{
    WholeFile file;
    if (const auto error = file.Open(path))
        return *error;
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
        return FileError{*error};
    return file.Commit();
}
