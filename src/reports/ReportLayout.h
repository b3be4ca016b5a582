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

// The page's fixed places and gaps, in points from the page's left and top
// edges.
namespace PageLayout {

// Of the header's title, of each line's first item, and of the bottom limit
// from the page's bottom edge; the rules run from it to the page width less it.
inline constexpr double Margin = 36;
// Added to the text height to give the line height.
inline constexpr double LineGap = 4;
// Between a label and its value.
inline constexpr double LabelGap = 8;
// Between the priority value and the label "Cat:".
inline constexpr double CategoryGap = 16;
// The details wrap at the page width less both margins.
inline constexpr double DetailsInset = 2 * Margin;
// The labels that stand at a fixed x.
inline constexpr double TitleX = 286;
inline constexpr double ProgressX = 156;
inline constexpr double EntryX = 316;
inline constexpr double DueX = 466;
inline constexpr double CompletedX = 256;
// The started and completion dates of the printed report.
inline constexpr double FixedStartedX = 106;
inline constexpr double FixedCompletionX = 346;
// The pen of the rule under a record block.
inline constexpr double BlockRuleWidth = 0.5;

// The height a record block takes: lines 1, 3 and 4, the details, and the
// line below its rule. The page-break test adds it to the current y.
inline double BlockHeight(double lineHeight, double detailsHeight)
{
    return ((lineHeight + detailsHeight) + 2 * lineHeight) + lineHeight;
}

}

// Where line 4 puts the started and completion dates.
enum class DatePlacement {
    Fixed,      // the printed report: at FixedStartedX and FixedCompletionX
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
    // The width of text on the measuring surface, in plain type.
    double TextWidth(const QString& text) const;

    PageSurface& m_page;
    const TextMeasure& m_measure;
    const QString m_name;
    const DatePlacement m_dates;
    const double m_lineHeight;
    const double m_bottomLimit;
    const int m_detailLines;
    qint64 m_pageNumber = 0;
    double m_currentY = 0; // the baseline of the next block's first line
};

// Draws the whole report on a printer or PDF writer, measuring on the page
// itself or, when given, on measure. Counts the rows drawn into progress, when
// given, and fails when it is cancelled, calling abandon first while the
// page is still open. Fails with the reason.
Result<void> DrawReport(QPagedPaintDevice& device, const QString& name, const QList<ReportRow>& rows,
                        DatePlacement dates, const TextMeasure* measure = nullptr, WorkProgress* progress = nullptr,
                        const std::function<void()>& abandon = {});
