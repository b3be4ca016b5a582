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
    if (auto opened = file.Open(path); !opened)
        return opened;
    Result<void> drawn;
    {
        QPdfWriter writer(&file.OutputDevice());
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        // A reader shows it in place of the file name, as it does a printout's.
        writer.setTitle(ReportTitle(name));
        const MeasuringSurface measuring;
        drawn = DrawReport(writer, name, rows, DatePlacement::AfterLabel, &measuring.Measure(), progress);
    }
    // Returning without Commit discards the file: a WholeFile never put in place is deleted.
    if (!drawn)
        return drawn;
    if (progress && progress->Cancelled())
        return CancelledFailure();
    return file.Commit(progress);
}
