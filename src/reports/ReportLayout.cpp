/*
 * Lays out report rows as blocks down pages. ReportLayout keeps the vertical position and page
 * number: StartPage draws each page's header, and DrawRecordBlock measures a row's details, starts
 * a new page when the block would pass the bottom limit, then draws the block's lines and a
 * closing rule. DrawReport owns the PageSurface for one document, draws the rows in order while
 * checking progress, and turns a cancel, a device that would not start or finish, and any thrown
 * exception into a failure. Sizes come from the TextMeasure given, else from the page's own.
 */
#include "reports/ReportLayout.h"

#include "core/Note.h"
#include "core/WorkProgress.h"
#include "reports/PageSurface.h"

#include <QTextLayout>

#include <cmath>
#include <exception>

using namespace PageLayout;

QString ReportTitle(const QString& name)
{
    return name + QStringLiteral(" Progress Report");
}

// The title's baseline sits at the margin, the rule one text height plus LineGap below it, and the
// page number ends at Width() - margin.
void PrintHeader(PageSurface& g, const QString& name, qint64 page, double margin)
{
    g.SetBold(true);
    g.DrawText(ReportTitle(name), margin, margin);
    g.SetBold(false);
    const double h = g.TextHeight();
    g.DrawLine(margin, margin + h + LineGap, g.Width() - margin, margin + h + LineGap);
    const QString number = QStringLiteral("Page ") + QString::number(page);
    g.DrawText(number, (g.Width() - margin) - g.Measure().StringWidth(number), margin);
}

ReportLayout::ReportLayout(PageSurface& page, const TextMeasure& measure, const QString& name, DatePlacement dates)
    : m_page(page), m_measure(measure), m_name(name), m_dates(dates), m_lineHeight(page.TextHeight() + LineGap),
      m_bottomLimit(page.Height() - Margin),
      // Lines of details past the paper's height are never seen; one more
      // still makes the block taller than any page, as the whole text would.
      m_detailLines(int(std::ceil(page.Height() / measure.TextHeight())) + 1)
{
    // The first page's header is drawn here, so the page must already be active.
    StartPage();
}

void ReportLayout::StartPage()
{
    ++m_pageNumber;
    PrintHeader(m_page, m_name, m_pageNumber, Margin);
    // The first block starts two line heights below the margin, under the header and its rule.
    m_currentY = Margin + 2 * m_lineHeight;
}

double ReportLayout::TextWidth(const QString& text) const
{
    return m_measure.StringWidth(text);
}

double ReportLayout::DrawLabel(const QString& label, double x, double y)
{
    m_page.SetBold(true);
    m_page.DrawText(label, x, y);
    m_page.SetBold(false);
    // Returns where the value goes: the label's width plus LabelGap to its right.
    return x + TextWidth(label) + LabelGap;
}

void ReportLayout::DrawRecordBlock(const ReportRow& row)
{
    // Laid out once on the measuring surface and drawn as measured.
    const auto details = m_measure.Wrap(row.Details, m_page.Width() - DetailsInset, m_detailLines);
    // A row with no details still keeps one line's height for them.
    const double detailsHeight = std::max(m_lineHeight, details->lineCount() * m_measure.TextHeight());
    // Strictly greater: a block that ends exactly on the limit stays.
    if (m_currentY + BlockHeight(m_lineHeight, detailsHeight) > m_bottomLimit) {
        m_page.NextPage();
        StartPage();
    }

    const double line1 = m_currentY;
    const QString priority = QString::number(row.Priority);
    const double priorityX = DrawLabel(QStringLiteral("Pri:"), Margin, line1);
    m_page.DrawText(priority, priorityX, line1);
    // The category column follows the priority's width, not a fixed x.
    const double categoryX = priorityX + TextWidth(priority) + CategoryGap;
    m_page.DrawText(NoteCodes::CategoryName(row.Category), DrawLabel(QStringLiteral("Cat:"), categoryX, line1), line1);
    m_page.DrawText(row.Title, DrawLabel(QStringLiteral("Title:"), TitleX, line1), line1);

    m_page.DrawLayout(*details, Margin, line1 + m_lineHeight);

    // The third line starts right after the details' measured height.
    const double line3 = (line1 + m_lineHeight) + detailsHeight;
    m_page.DrawText(NoteCodes::StageName(row.Stage), DrawLabel(QStringLiteral("Stage:"), Margin, line3), line3);
    m_page.DrawText(QString::number(row.Progress) + QLatin1Char('%'),
                    DrawLabel(QStringLiteral("Progress:"), ProgressX, line3), line3);
    m_page.DrawText(row.EntryDate, DrawLabel(QStringLiteral("Entry:"), EntryX, line3), line3);
    m_page.DrawText(row.DueDate, DrawLabel(QStringLiteral("Due:"), DueX, line3), line3);

    const double line4 = line3 + m_lineHeight;
    // Fixed puts the date values at set x positions, lining them up across blocks; AfterLabel puts
    // each just after its label.
    const bool fixed = m_dates == DatePlacement::Fixed;
    const double started = DrawLabel(QStringLiteral("Started:"), Margin, line4);
    m_page.DrawText(row.StartedDate, fixed ? FixedStartedX : started, line4);
    const double completed = DrawLabel(QStringLiteral("Completed:"), CompletedX, line4);
    m_page.DrawText(row.CompletionDate, fixed ? FixedCompletionX : completed, line4);

    const double rule = line4 + m_lineHeight;
    // The pen width is restored so later header rules keep the usual pen.
    const double pen = m_page.PenWidth();
    m_page.SetPenWidth(BlockRuleWidth);
    m_page.DrawLine(Margin, rule, m_page.Width() - Margin, rule);
    m_page.SetPenWidth(pen);
    // The next block starts one line height below the rule.
    m_currentY = rule + m_lineHeight;
}

Result<void> DrawReport(QPagedPaintDevice& device, const QString& name, const QList<ReportRow>& rows,
                        DatePlacement dates, const TextMeasure* measure, WorkProgress* progress,
                        const std::function<void()>& abandon)
{
    try {
        // Painting begins in the constructor; the surface lives only inside the try, so it is
        // destroyed on every way out.
        PageSurface page(device);
        if (!page.IsActive())
            return Failure{QStringLiteral("the document could not be started")};
        // Without a measure given, text is measured on the page itself.
        ReportLayout layout(page, measure ? *measure : page.Measure(), name, dates);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!KeepGoing(progress, i, rows.size())) {
                // abandon runs before the cancel is returned, so the caller can drop what the
                // device already holds.
                if (abandon)
                    abandon();
                return CancelledFailure();
            }
            layout.DrawRecordBlock(rows[i]);
        }
        // Reports every row drawn before the document is finished.
        KeepGoing(progress, rows.size(), rows.size());
        // Failures of the device in writing the document show up here.
        if (!page.End())
            return Failure{QStringLiteral("the document could not be finished")};
    } catch (const std::exception& error) {
        // Whatever goes wrong while drawing ends the report, not the program.
        return Failure{QString::fromLocal8Bit(error.what())};
    }
    // Reached only after every row was drawn and the document finished.
    return {};
}
