#pragma once

#include "core/Result.h"
#include "reports/ReportQuery.h"

#include <functional>

class PageSurface;
class QPagedPaintDevice;
class TextMeasure;
class WorkProgress;

// The report's title: its name followed by " Progress Report".
QString ReportTitle(const QString& name);

// The page header: the report name and " Progress Report" in bold at the
// margin, a rule under it and "Page N" ending at the right margin.
void PrintHeader(PageSurface& g, const QString& name, qint64 page, double margin);

// Where line 4 puts the started and completion dates.
enum class DatePlacement {
    Fixed,      // the printed report: at x 106 and 346
    AfterLabel, // the PDF report: right after their labels
};

// Lays a report out page by page: a header on every page, then one record
// block per row, never split across pages.
class ReportLayout {
public:
    // Starts the first page. Widths and the details' height come from measure.
    ReportLayout(PageSurface& page, const TextMeasure& measure, const QString& name, DatePlacement dates);

    void DrawRecordBlock(const ReportRow& row);

private:
    void StartPage();
    // Draws a label in bold; returns the x of the value that follows it.
    double DrawLabel(const QString& label, double x, double y);
    double W(const QString& text) const;

    PageSurface& m_page;
    const TextMeasure& m_measure;
    const QString m_name;
    const DatePlacement m_dates;
    const double m_lineHeight;
    const double m_bottomLimit;
    const int m_detailLines;
    qint64 m_pageNumber = 0;
    double m_y = 0;
};

// Draws the whole report on a printer or PDF writer, measuring on the page
// itself or, when given, on measure. Counts the rows drawn into progress, when
// given, and fails when it is cancelled, calling abandon first while the
// page is still open. Fails with the reason.
Result<void> DrawReport(QPagedPaintDevice& device, const QString& name, const QList<ReportRow>& rows,
                        DatePlacement dates, const TextMeasure* measure = nullptr, WorkProgress* progress = nullptr,
                        const std::function<void()>& abandon = {});
