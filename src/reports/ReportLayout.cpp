#include "reports/ReportLayout.h"

#include "core/Note.h"
#include "core/WorkProgress.h"
#include "reports/PageSurface.h"

#include <QTextLayout>

#include <cmath>
#include <exception>

namespace {

constexpr double Margin = 36;

}

QString ReportTitle(const QString& name)
{
    return name + QStringLiteral(" Progress Report");
}

void PrintHeader(PageSurface& g, const QString& name, qint64 page, double margin)
{
    g.SetBold(true);
    g.DrawText(ReportTitle(name), margin, margin);
    g.SetBold(false);
    const double h = g.TextHeight();
    g.DrawLine(margin, margin + h + 4, g.Width() - margin, margin + h + 4);
    const QString number = QStringLiteral("Page ") + QString::number(page);
    g.DrawText(number, (g.Width() - margin) - g.Measure().StringWidth(number), margin);
}

ReportLayout::ReportLayout(PageSurface& page, const TextMeasure& measure, const QString& name, DatePlacement dates)
    : m_page(page), m_measure(measure), m_name(name), m_dates(dates), m_lineHeight(page.TextHeight() + 4),
      m_bottomLimit(page.Height() - Margin),
      // Lines of details past the paper's height are never seen; one more
      // still makes the block taller than any page, as the whole text would.
      m_detailLines(int(std::ceil(page.Height() / measure.TextHeight())) + 1)
{
    StartPage();
}

void ReportLayout::StartPage()
{
    ++m_pageNumber;
    PrintHeader(m_page, m_name, m_pageNumber, Margin);
    m_y = Margin + 2 * m_lineHeight;
}

double ReportLayout::W(const QString& text) const
{
    return m_measure.StringWidth(text);
}

double ReportLayout::DrawLabel(const QString& label, double x, double y)
{
    m_page.SetBold(true);
    m_page.DrawText(label, x, y);
    m_page.SetBold(false);
    return x + W(label) + 8;
}

void ReportLayout::DrawRecordBlock(const ReportRow& row)
{
    const double L = m_lineHeight;
    // Laid out once on the measuring surface and drawn as measured.
    const auto details = m_measure.Wrap(row.Details, m_page.Width() - 72, m_detailLines);
    const double D = std::max(L, details->lineCount() * m_measure.TextHeight());
    // Strictly greater: a block that ends exactly on the limit stays.
    if (m_y + ((L + D) + 2 * L) + L > m_bottomLimit) {
        m_page.NextPage();
        StartPage();
    }

    const double y1 = m_y;
    const QString priority = QString::number(row.Priority);
    const double p = DrawLabel(QStringLiteral("Pri:"), Margin, y1);
    m_page.DrawText(priority, p, y1);
    const double c = p + W(priority) + 16;
    m_page.DrawText(NoteCodes::CategoryName(row.Category), DrawLabel(QStringLiteral("Cat:"), c, y1), y1);
    m_page.DrawText(row.Title, DrawLabel(QStringLiteral("Title:"), 286, y1), y1);

    m_page.DrawLayout(*details, Margin, y1 + L);

    const double y3 = (y1 + L) + D;
    m_page.DrawText(NoteCodes::StageName(row.Stage), DrawLabel(QStringLiteral("Stage:"), Margin, y3), y3);
    m_page.DrawText(QString::number(row.Progress) + QLatin1Char('%'), DrawLabel(QStringLiteral("Progress:"), 156, y3),
                    y3);
    m_page.DrawText(row.EntryDate, DrawLabel(QStringLiteral("Entry:"), 316, y3), y3);
    m_page.DrawText(row.DueDate, DrawLabel(QStringLiteral("Due:"), 466, y3), y3);

    const double y4 = y3 + L;
    const bool fixed = m_dates == DatePlacement::Fixed;
    const double started = DrawLabel(QStringLiteral("Started:"), Margin, y4);
    m_page.DrawText(row.StartedDate, fixed ? 106 : started, y4);
    const double completed = DrawLabel(QStringLiteral("Completed:"), 256, y4);
    m_page.DrawText(row.CompletionDate, fixed ? 346 : completed, y4);

    const double y5 = y4 + L;
    const double pen = m_page.PenWidth();
    m_page.SetPenWidth(0.5);
    m_page.DrawLine(Margin, y5, m_page.Width() - Margin, y5);
    m_page.SetPenWidth(pen);
    m_y = y5 + L;
}

Result<void> DrawReport(QPagedPaintDevice& device, const QString& name, const QList<ReportRow>& rows,
                        DatePlacement dates, const TextMeasure* measure, WorkProgress* progress,
                        const std::function<void()>& abandon)
{
    try {
        PageSurface page(device);
        if (!page.IsActive())
            return FileError{QStringLiteral("the document could not be started")};
        ReportLayout layout(page, measure ? *measure : page.Measure(), name, dates);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!KeepGoing(progress, i, rows.size())) {
                if (abandon)
                    abandon();
                return CancelledFailure();
            }
            layout.DrawRecordBlock(rows[i]);
        }
        KeepGoing(progress, rows.size(), rows.size());
        if (!page.End())
            return FileError{QStringLiteral("the document could not be finished")};
    } catch (const std::exception& error) {
        // Whatever goes wrong while drawing ends the report, not the program.
        return FileError{QString::fromLocal8Bit(error.what())};
    }
    return {};
}
