// Times the PDF report against a bare QPdfWriter floor that draws the same
// strings at the same places without measuring anything. Run with `make bench`.
#include "BenchSupport.h"
#include "core/Note.h"
#include "reports/PdfReport.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

using Bench::fastest;
using Bench::generate;

QList<ReportRow> reportRows(const NoteList& notes)
{
    QList<ReportRow> rows;
    rows.reserve(notes.size());
    for (const NotePtr& note : notes)
        rows.append({note->Priority, note->Category, note->Title, note->Details, note->Stage, note->Progress,
                     note->EntryDate, note->DueDate, note->StartedDate, note->CompletionDate});
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ReportRow& a, const ReportRow& b) { return a.Priority < b.Priority; });
    return rows;
}

// Every place of a record block, worked out once before the timing: the
// generated rows all have one-digit priorities and two short details lines,
// so every block has the same places and height.
struct Places {
    double L, h, block, first, bottom;
    double priority, category, categoryName, title, stage, progress, entry, due, started, completed;

    Places()
    {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(qRound(72 / 0.0254));
        image.setDotsPerMeterY(qRound(72 / 0.0254));
        QFont font(QStringLiteral("Helvetica"));
        font.setPointSize(12);
        const QFontMetricsF m(font, &image);
        const auto after = [&](const QString& label, double x) { return x + m.horizontalAdvance(label) + 8; };
        h = m.height();
        L = h + 4;
        block = 2 * h + 4 * L;
        first = 36 + 2 * L;
        bottom = 792 - 36;
        priority = after("Pri:", 36);
        category = priority + m.horizontalAdvance("0") + 16;
        categoryName = after("Cat:", category);
        title = after("Title:", 286);
        stage = after("Stage:", 36);
        progress = after("Progress:", 156);
        entry = after("Entry:", 316);
        due = after("Due:", 466);
        started = after("Started:", 36);
        completed = after("Completed:", 256);
    }
};

void drawFloor(const QString& path, const QList<ReportRow>& rows, const QString& name, const Places& at)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter g(&writer);
    QFont plain(QStringLiteral("Helvetica"));
    plain.setPixelSize(12);
    QFont bold = plain;
    bold.setBold(true);
    const auto label = [&](const char* text, double x, double y) {
        g.setFont(bold);
        g.drawText(QPointF(x, y), QString::fromLatin1(text));
        g.setFont(plain);
    };
    const QString title = name + QStringLiteral(" Progress Report");
    int page = 1;
    const auto header = [&] {
        g.setFont(bold);
        g.drawText(QPointF(36, 36), title);
        g.setFont(plain);
        g.drawLine(QPointF(36, 36 + at.L), QPointF(612 - 36, 36 + at.L));
        g.drawText(QPointF(612 - 36 - 40, 36), QStringLiteral("Page ") + QString::number(page));
    };
    header();
    double y = at.first;
    for (const ReportRow& row : rows) {
        if (y + at.block > at.bottom) {
            writer.newPage();
            ++page;
            header();
            y = at.first;
        }
        label("Pri:", 36, y);
        g.drawText(QPointF(at.priority, y), QString::number(row.Priority));
        label("Cat:", at.category, y);
        g.drawText(QPointF(at.categoryName, y), NoteCodes::CategoryName(row.Category));
        label("Title:", 286, y);
        g.drawText(QPointF(at.title, y), row.Title);
        const QStringList details = row.Details.split(QLatin1Char('\n'));
        for (int i = 0; i < details.size(); ++i)
            g.drawText(QPointF(36, y + at.L + i * at.h), details[i]);
        const double y3 = y + at.L + 2 * at.h;
        label("Stage:", 36, y3);
        g.drawText(QPointF(at.stage, y3), NoteCodes::StageName(row.Stage));
        label("Progress:", 156, y3);
        g.drawText(QPointF(at.progress, y3), QString::number(row.Progress) + QLatin1Char('%'));
        label("Entry:", 316, y3);
        g.drawText(QPointF(at.entry, y3), row.EntryDate);
        label("Due:", 466, y3);
        g.drawText(QPointF(at.due, y3), row.DueDate);
        const double y4 = y3 + at.L;
        label("Started:", 36, y4);
        g.drawText(QPointF(at.started, y4), row.StartedDate);
        label("Completed:", 256, y4);
        g.drawText(QPointF(at.completed, y4), row.CompletionDate);
        QPen pen = g.pen();
        pen.setWidthF(0.5);
        g.setPen(pen);
        g.drawLine(QPointF(36, y4 + at.L), QPointF(612 - 36, y4 + at.L));
        pen.setWidthF(1);
        g.setPen(pen);
        y = y4 + 2 * at.L;
    }
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    const QString floor = dir.filePath(QStringLiteral("floor.pdf"));
    const Places places;
    const QString name = QStringLiteral("Benchmark");

    std::printf("%8s  %12s %10s %7s %8s\n", "items", "report ms", "floor ms", "ratio", "pages");
    for (int count : {1000, 10000}) {
        const int runs = count >= 10000 ? 3 : 5;
        const QList<ReportRow> rows = reportRows(generate(count));
        const double ours = fastest(runs, [&] { WritePdfReport(report, name, rows); });
        const double bare = fastest(runs, [&] { drawFloor(floor, rows, name, places); });
        const int pages = int(std::ceil(count / std::floor((places.bottom - places.first) / places.block)));
        std::printf("%8d  %12.1f %10.1f %7.2f %8d\n", count, ours, bare, ours / bare, pages);
    }
    return 0;
}
