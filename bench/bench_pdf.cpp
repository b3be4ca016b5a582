// Times the PDF report, or with BENCH_PRINTED_REPORT the printed report (on a
// PDF printer), against a bare floor that draws the same strings at the same
// places on the same device, with every place worked out before the timing.
// Each floor runs in a fresh process of its own, with the system's default
// allocator settings. Run with `make bench`.
#include "BenchReports.h"
#include "core/Allocator.h"
#include "core/Note.h"
#include "reports/PageSurface.h"
#include "reports/PdfReport.h"
#include "reports/ReportLayout.h"

#ifdef BENCH_PRINTED_REPORT
#include "printing/PrintedReport.h"

#include <QPrinter>
#endif

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextLayout>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace PageLayout;

// One drawing step of the floor.
struct Op {
    // Plain and Bold draw text at `at`; Rule and ThinRule draw a horizontal line from `at` to endX
    // at the height of `at`, with empty text. endX stays 0 for text steps.
    enum Kind { Plain, Bold, Rule, ThinRule } kind;
    QPointF at;
    QString text;
    double endX = 0;
};
using Plan = std::vector<std::vector<Op>>; // the steps of each page

// Pixel size is set equal to the point count. DrawPlan scales the painter by PointScale, so one
// unit is one point and text comes out the same height on any device resolution.
QFont PageFont()
{
    QFont font(QString::fromLatin1(ReportFontFamily));
    font.setPointSize(ReportFontPoints);
    font.setPixelSize(ReportFontPoints);
    return font;
}

// Device units per point: 1 for the 72 dpi QPdfWriter, and e.g. 600 / 72 ≈ 8.33 on a 600 dpi
// device.
double PointScale(const QPaintDevice& device)
{
    return device.logicalDpiX() / 72.0;
}

// The pages of a report worked out the way the layout does it, as plain
// strings at their places.
class Planner {
public:
    // m_page measures with the page font on the device itself and is used for the page number.
    // m_measure, which may be another surface, measures labels and wraps details. Width and bottom
    // limit are in points, and the first page is started here.
    Planner(QPaintDevice& page, const TextMeasure& measure, const QString& name, bool fixedDates)
        : m_page(PageFont(), &page), m_measure(measure), m_name(name), m_fixedDates(fixedDates),
          m_width(page.width() / PointScale(page)), m_lineHeight(m_page.TextHeight() + LineGap),
          m_bottomLimit(page.height() / PointScale(page) - Margin)
    {
        StartPage();
    }

    void Block(const ReportRow& row)
    {
        // As many lines as the layout keeps: those a page can show, and one more.
        const int lines = int(std::ceil((m_bottomLimit + Margin) / m_measure.TextHeight())) + 1;
        const auto details = m_measure.Wrap(row.Details, m_width - DetailsInset, lines);
        // At least one line high, so a block with empty details still keeps a blank details line.
        const double detailsHeight = std::max(m_lineHeight, details->lineCount() * m_measure.TextHeight());
        // The page break is decided before any step of the block is added, so a block is never
        // split across pages.
        if (m_currentY + BlockHeight(m_lineHeight, detailsHeight) > m_bottomLimit)
            StartPage();
        const double line1 = m_currentY;
        const QString priority = QString::number(row.Priority);
        // The category label starts after the priority value: its x from Value, plus the measured
        // width of the priority text, plus CategoryGap.
        const double categoryX =
            Value(priority, Label("Pri:", Margin, line1), line1) + TextWidth(priority) + CategoryGap;
        Value(NoteCodes::CategoryName(row.Category), Label("Cat:", categoryX, line1), line1);
        Value(row.Title, Label("Title:", TitleX, line1), line1);
        const QString text = details->text();
        for (int i = 0; i < details->lineCount(); ++i) {
            const QTextLine line = details->lineAt(i);
            // Each wrapped line is cut from the layout's text by its start and length; a trailing
            // line separator is dropped so that drawText is not given it.
            QString piece = text.mid(line.textStart(), line.textLength());
            if (piece.endsWith(QChar::LineSeparator))
                piece.chop(1);
            // QTextLine positions are relative to the layout, so they are shifted right by Margin
            // and down to the line below the header line.
            m_plan.back().push_back(
                {.kind = Op::Plain, .at = QPointF(Margin + line.x(), line1 + m_lineHeight + line.y()), .text = piece});
        }
        const double line3 = line1 + m_lineHeight + detailsHeight;
        Value(NoteCodes::StageName(row.Stage), Label("Stage:", Margin, line3), line3);
        Value(QString::number(row.Progress) + QLatin1Char('%'), Label("Progress:", ProgressX, line3), line3);
        Value(row.EntryDate, Label("Entry:", EntryX, line3), line3);
        Value(row.DueDate, Label("Due:", DueX, line3), line3);
        const double line4 = line3 + m_lineHeight;
        const double started = Label("Started:", Margin, line4);
        // With fixed dates the label is still drawn, but the value goes to a fixed column and
        // ignores the x that Label returned.
        Value(row.StartedDate, m_fixedDates ? FixedStartedX : started, line4);
        const double completed = Label("Completed:", CompletedX, line4);
        Value(row.CompletionDate, m_fixedDates ? FixedCompletionX : completed, line4);
        m_plan.back().push_back(
            {.kind = Op::ThinRule, .at = QPointF(Margin, line4 + m_lineHeight), .text = {}, .endX = m_width - Margin});
        // The next block starts two lines below line four, one of which holds the thin rule.
        m_currentY = line4 + 2 * m_lineHeight;
    }

    // Moves the plan out, leaving the planner's copy empty.
    Plan Take() { return std::move(m_plan); }

private:
    double TextWidth(const QString& text) const { return m_measure.StringWidth(text); }

    // The page number comes from the plan's size after emplace_back, so the first page reads "Page
    // 1"; it is right-aligned by subtracting its width measured on the page.
    void StartPage()
    {
        m_plan.emplace_back();
        std::vector<Op>& ops = m_plan.back();
        const QString number = QStringLiteral("Page ") + QString::number(m_plan.size());
        ops.push_back(
            {.kind = Op::Bold, .at = QPointF(Margin, Margin), .text = m_name + QStringLiteral(" Progress Report")});
        ops.push_back(
            {.kind = Op::Rule, .at = QPointF(Margin, Margin + m_lineHeight), .text = {}, .endX = m_width - Margin});
        ops.push_back(
            {.kind = Op::Plain, .at = QPointF(m_width - Margin - m_page.StringWidth(number), Margin), .text = number});
        m_currentY = Margin + 2 * m_lineHeight;
    }

    // Returns the x where the value belongs: after the label's measured width plus LabelGap.
    double Label(const char* text, double x, double y)
    {
        const QString label = QString::fromLatin1(text);
        m_plan.back().push_back({.kind = Op::Bold, .at = QPointF(x, y), .text = label});
        return x + TextWidth(label) + LabelGap;
    }

    // Returns its own x, which Block uses to place the category after the priority.
    double Value(const QString& text, double x, double y)
    {
        m_plan.back().push_back({.kind = Op::Plain, .at = QPointF(x, y), .text = text});
        return x;
    }

    TextMeasure m_page;
    // Held by reference, so the surface it measures on must outlive the planner. FloorChild keeps
    // both measures in the same block as the planner.
    const TextMeasure& m_measure;
    const QString m_name;
    const bool m_fixedDates;
    const double m_width, m_lineHeight, m_bottomLimit;
    double m_currentY = 0;
    Plan m_plan;
};

// The painter is scaled so that the plan's point coordinates map onto device units. newPage is
// called between pages but not before the first, since the device starts on a page.
void DrawPlan(QPagedPaintDevice& device, const Plan& plan)
{
    QPainter g(&device);
    const double scale = PointScale(device);
    g.scale(scale, scale);
    const QFont plain = PageFont();
    QFont bold = plain;
    bold.setBold(true);
    g.setFont(plain);
    for (size_t page = 0; page < plan.size(); ++page) {
        if (page > 0)
            device.newPage();
        for (const Op& op : plan[page]) {
            switch (op.kind) {
            case Op::Plain:
                g.drawText(op.at, op.text);
                break;
            case Op::Bold:
                // The plain font is restored after each bold step, so a Plain step never needs to
                // set it.
                g.setFont(bold);
                g.drawText(op.at, op.text);
                g.setFont(plain);
                break;
            case Op::Rule:
                g.drawLine(op.at, QPointF(op.endX, op.at.y()));
                break;
            case Op::ThinRule:
                QPen pen = g.pen();
                // After the thin rule the width goes back to 1, so later Rule steps draw at width
                // 1.
                pen.setWidthF(BlockRuleWidth);
                g.setPen(pen);
                g.drawLine(op.at, QPointF(op.endX, op.at.y()));
                pen.setWidthF(1);
                g.setPen(pen);
                break;
            }
        }
    }
}

// The same name goes to the report and to the planner, so both draw the same title.
const QString ReportName = QStringLiteral("Benchmark");

// The printed report measures on its page and places the dates after fixed
// columns; the PDF report measures off-screen.
#ifdef BENCH_PRINTED_REPORT
constexpr bool Printed = true;

// As the print dialog hands it over with a PDF file chosen as the printer.
std::unique_ptr<QPrinter> OpenDevice(const QString& path)
{
    // Full page with a PDF output file, so coordinates start at the paper's corner, like the
    // writer below with zero margins.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::Letter));
    printer->setFullPage(true);
    return printer;
}

void WriteReport(const QString& path, const QList<ReportRow>& rows)
{
    if (!WritePrintedReport(*OpenDevice(path), ReportName, rows))
        std::exit(1);
}
#else
constexpr bool Printed = false;

std::unique_ptr<QPdfWriter> OpenDevice(const QString& path)
{
    auto writer = std::make_unique<QPdfWriter>(path);
    writer->setPageSize(QPageSize(QPageSize::Letter));
    writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dpi PointScale is 1, so the plan's points are device units as they stand.
    writer->setResolution(72);
    return writer;
}

void WriteReport(const QString& path, const QList<ReportRow>& rows)
{
    if (!WritePdfReport(path, ReportName, rows))
        std::exit(1);
}
#endif

// Chooses which of main's cases run in this build.
constexpr const char* Report = Printed ? "print" : "pdf";

// Child process: plans the pages, then times the floor drawing them once
// and prints its milliseconds and its page count.
int FloorChild(bool varied, int count, const QString& path)
{
    // The generators are deterministic, so the child rebuilds the same rows the parent times the
    // report on.
    const QList<ReportRow> rows = Bench::QueryRows(varied, count);
    Plan plan;
    {
        const MeasuringSurface measuring;
        const auto device = OpenDevice(path);
        const TextMeasure onPage(PageFont(), device.get());
        // The printed report measures on its page and uses fixed date columns; the PDF one
        // measures off-screen and places dates after their labels.
        Planner planner(*device, Printed ? onPage : measuring.Measure(), ReportName, Printed);
        for (const ReportRow& row : rows)
            planner.Block(row);
        plan = planner.Take();
    }
    // The device is a temporary that lives until the end of the full expression, inside the
    // lambda, so closing and finishing the file are timed too.
    const double ms = Bench::Fastest(1, [&] { DrawPlan(*OpenDevice(path), plan); });
    // "ms pages" on one line, which RunFloor splits on the space.
    std::printf("%f %zu\n", ms, plan.size());
    return 0;
}

struct FloorRun {
    double ms;
    int pages;
};

// Runs this same program with --floor, so each floor gets a fresh process. Its stderr passes
// through, and its stdout carries the figures.
FloorRun RunFloor(bool varied, int count, const QString& path)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--floor"), varied ? QStringLiteral("varied") : QStringLiteral("uniform"),
                 QString::number(count), path});
    // A child that cannot finish or exits with a nonzero code ends the benchmark.
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        std::exit(1);
    const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).split(u' ');
    // value() gives an empty string, and so 0, for a figure that is missing.
    return {figures.value(0).toDouble(), figures.value(1).toInt()};
}

}

int main(int argc, char** argv)
{
    // Without a platform chosen, QGuiApplication runs offscreen and needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // --floor or --report, then uniform|varied COUNT FILE: one run in this
    // process, the report's e.g. for a profiler.
    const bool one = argc == 5 && (qstrcmp(argv[1], "--floor") == 0 || qstrcmp(argv[1], "--report") == 0);
    // The allocator is tuned for the full benchmark and for --report runs, but a --floor child
    // keeps the system's default settings.
    if (!one || qstrcmp(argv[1], "--report") == 0)
        TuneAllocator();
    QGuiApplication app(argc, argv);
    if (one) {
        const bool varied = qstrcmp(argv[2], "varied") == 0;
        const QString path = QString::fromLocal8Bit(argv[4]);
        if (qstrcmp(argv[1], "--floor") == 0)
            return FloorChild(varied, atoi(argv[3]), path);
        const QList<ReportRow> rows = Bench::QueryRows(varied, atoi(argv[3]));
        // One timed run, printed alone so that a profiler run gets a single figure.
        std::printf("%f\n", Bench::Fastest(1, [&] { WriteReport(path, rows); }));
        return 0;
    }
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    const QString floor = dir.filePath(QStringLiteral("floor.pdf"));

    std::printf("%8s  %-8s %-6s %10s %10s %7s %12s %12s %7s\n", "items", "kind", "report", "ms", "floor ms", "ratio",
                "ms/1k items", "floor ms/1k", "pages");
    struct Case {
        const char* report;
        bool varied;
        int count;
        int runs;
    };
    // Each case names its report, and only those matching this build run, e.g. a print build runs
    // the two "print" cases.
    for (const Case& c :
         {Case{"pdf", false, 1000, 5}, Case{"pdf", false, 10000, 3}, Case{"pdf", true, 10000, 3},
          Case{"print", true, 10000, 3}, Case{"pdf", true, 100000, 1}, Case{"print", true, 100000, 1}}) {
        if (qstrcmp(c.report, Report) != 0)
            continue;
        const QList<ReportRow> rows = Bench::QueryRows(c.varied, c.count);
        double ours = 1e300;
        FloorRun bare{1e300, 0};
        // Each run writes the report in this process and then the floor in a child. The best time
        // of each is kept, and the page count comes from the latest child.
        for (int run = 0; run < c.runs; ++run) {
            ours = std::min(ours, Bench::Fastest(1, [&] { WriteReport(report, rows); }));
            const FloorRun next = RunFloor(c.varied, c.count, floor);
            bare = {std::min(bare.ms, next.ms), next.pages};
        }
        std::printf("%8d  %-8s %-6s %10.1f %10.1f %7.2f %12.1f %12.1f %7d\n", c.count, c.varied ? "varied" : "uniform",
                    c.report, ours, bare.ms, ours / bare.ms, ours / c.count * 1000, bare.ms / c.count * 1000,
                    bare.pages);
        std::fflush(stdout);
    }
    return 0;
}
