// Times the HTML page and the spreadsheet workbook against floors that write
// the same bytes and the same cells with the least work, on uniform and on
// varied items.
// Run with `make bench`.
#include "BenchReports.h"
#include "core/Allocator.h"
#include "core/Note.h"
#include "reports/HtmlReport.h"
#include "reports/SpreadsheetReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A row with its texts already in UTF-8 and its names and dates worked out.
struct FloorRow {
    // Priority and progress are kept as doubles because FloorXlsx hands them straight to
    // worksheet_write_number; FloorHtml casts them back to qint64 so that std::to_string prints 7
    // as "7" and not as "7.000000".
    double priority, progress;
    // stage holds the bare name, which the spreadsheet cell gets even when it is empty;
    // stageOrUnknown puts "Unknown" in place of an empty name and is what the HTML card footer
    // prints.
    std::string category, title, details, stage, stageOrUnknown;
    // In the order entry, due, started, completion, both here and in days.
    std::string dates[4];
    // Holds nullopt when Day could not split the text, which FloorXlsx turns into a blank date
    // cell.
    std::optional<lxw_datetime> days[4];
};

// Reads month/day/year: "02/28/2025" splits into {"02", "28", "2025"} and gives year 2025, month
// 2, day 28 at midnight. An empty text splits into one part and gives nullopt. A part that is not
// a number still gives a value, with 0 from toInt.
std::optional<lxw_datetime> Day(const QString& text)
{
    const QStringList parts = text.split(u'/');
    if (parts.size() != 3)
        return std::nullopt;
    return lxw_datetime{parts[2].toInt(), parts[0].toInt(), parts[1].toInt(), 0, 0, 0};
}

// All names, UTF-8 conversions and date parsing happen here, before any timing, so the timed
// floors only write.
std::vector<FloorRow> FloorRows(const QList<ReportRow>& rows)
{
    std::vector<FloorRow> out;
    for (const ReportRow& r : rows) {
        // Looked up once because it feeds both the plain and the "Unknown" variant.
        const QString stage = NoteCodes::StageName(r.Stage);
        FloorRow row{double(r.Priority),
                     double(r.Progress),
                     NoteCodes::CategoryName(r.Category).toStdString(),
                     r.Title.toStdString(),
                     r.Details.toStdString(),
                     stage.toStdString(),
                     (stage.isEmpty() ? QStringLiteral("Unknown") : stage).toStdString(),
                     {},
                     {}};
        // Listed in the same order as FloorRow::dates, so index i matches spreadsheet column 6 + i
        // and the Entry, Due, Started and Completed slots of the HTML footer.
        const QString dates[4] = {r.EntryDate, r.DueDate, r.StartedDate, r.CompletionDate};
        for (int i = 0; i < 4; ++i) {
            row.dates[i] = dates[i].toStdString();
            row.days[i] = Day(dates[i]);
        }
        out.push_back(std::move(row));
    }
    return out;
}

// Escapes byte by byte. Bytes of multi-byte UTF-8 characters are all 0x80 or above and never match
// a case, so accented, CJK and emoji text passes through unchanged.
void AppendEncoded(std::string& out, const std::string& text, bool lineBreaks = false)
{
    for (size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\n':
            // With lineBreaks, a lone '\n' becomes "<br>", but one right after '\r' stays '\n':
            // "a\nb" gives "a<br>b", while "a\r\nb" keeps the '\r' and the '\n'.
            out += lineBreaks && (i == 0 || text[i - 1] != '\r') ? "<br>" : "\n";
            break;
        default:
            out += text[i];
        }
    }
}

// The same page, built in one std::string and written with one fwrite.
void FloorHtml(const QString& path, const std::string& name, const std::vector<FloorRow>& rows)
{
    // Built once and used in both <title> and <h1>: "Bench & Co" becomes "Bench &amp; Co Progress
    // Report".
    std::string title;
    AppendEncoded(title, name);
    title += " Progress Report";
    std::string page;
    // A size guess of 1024 bytes for the head plus 512 per row; rows with long details still make
    // the string grow past it.
    page.reserve(1024 + rows.size() * 512);
    // Must match the report's page byte for byte, since main compares the two files after timing.
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"UTF-8\">\n"
            "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n  <title>";
    page += title;
    page += "</title>\n  <style>\n    body { font-family: sans-serif; margin: 20px; }\n"
            "    .card { border-bottom: 1px solid #ccc; padding: 10px 0; }\n"
            "    .card-header { font-weight: bold; }\n    .card-details { margin: 5px 0; }\n"
            "    .card-footer { font-size: 0.9em; color: #555; }\n  </style>\n</head>\n<body>\n  <h1>";
    page += title;
    page += "</h1>\n  <hr>\n";
    for (const FloorRow& row : rows) {
        page += "  <div class=\"card\">\n    <div class=\"card-header\">Pri: ";
        page += std::to_string(qint64(row.priority));
        page += " | Cat: ";
        page += row.category;
        page += " | Title: ";
        AppendEncoded(page, row.title);
        page += "</div>\n    <div class=\"card-details\">";
        AppendEncoded(page, row.details, true);
        page += "</div>\n    <div class=\"card-footer\">Stage: ";
        page += row.stageOrUnknown;
        page += " | Progress: ";
        page += std::to_string(qint64(row.progress));
        page += "% | Entry: ";
        AppendEncoded(page, row.dates[0]);
        page += " | Due: ";
        AppendEncoded(page, row.dates[1]);
        page += "<br>Started: ";
        AppendEncoded(page, row.dates[2]);
        page += " | Completed: ";
        AppendEncoded(page, row.dates[3]);
        page += "</div>\n  </div>\n";
    }
    page += "</body>\n</html>\n";
    // Binary mode, so the '\n' bytes are written unchanged.
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    std::fwrite(page.data(), 1, page.size(), file);
    std::fclose(file);
}

// What the rules ask of every whole-file write, and nothing more: the file
// written beside its place, made durable, then renamed over it.
void SyncAndRename(const QString& from, const QString& to)
{
    // The descriptor is opened only so that fsync can push the written data to storage before the
    // rename puts the file in place.
    const int fd = ::open(QFile::encodeName(from).constData(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
    std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
}

// The shared base of the body, wrapped and date formats: thin border, aligned left and to the top.
lxw_format* CellFormat(lxw_workbook* workbook)
{
    lxw_format* format = workbook_add_format(workbook);
    format_set_border(format, LXW_BORDER_THIN);
    format_set_align(format, LXW_ALIGN_LEFT);
    // Horizontal and vertical alignment are separate settings, so this second call adds top
    // alignment instead of replacing left alignment.
    format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
    return format;
}

// The same cells with the same formats, straight into libxlsxwriter.
void FloorXlsx(const QString& path, const std::string& name, const std::vector<FloorRow>& rows)
{
    // libxlsxwriter keeps the cells in memory, and the file is only written at workbook_close, so
    // that call is part of the timed work.
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Progress");
    // One width for each of columns 0 to 11; column 10 gets no cell and only separates the data
    // from the name header in column 11.
    const double widths[] = {8, 10.45, 29.45, 60.55, 11.45, 8.09, 13.18, 12.36, 11.91, 16.91, 2, 60.55};
    for (lxw_col_t column = 0; column < 12; ++column)
        worksheet_set_column(sheet, column, column, widths[column], nullptr);
    lxw_format* header = workbook_add_format(workbook);
    format_set_border(header, LXW_BORDER_THICK);
    format_set_bold(header);
    const char* headers[] = {"Priority", "Category",   "Title",    "Details",      "Stage",
                             "Progress", "Entry Date", "Due Date", "Started Date", "Completion Date"};
    // Only the ten data headers; column 10 stays empty.
    for (lxw_col_t column = 0; column < 10; ++column)
        worksheet_write_string(sheet, 0, column, headers[column], header);
    // The name goes in as plain text, without the escaping the HTML page needs.
    worksheet_write_string(sheet, 0, 11, ("Name = " + name).c_str(), header);
    lxw_format* body = CellFormat(workbook);
    // Used only for details, so the line breaks inside them show in the cell.
    lxw_format* wrapped = CellFormat(workbook);
    format_set_text_wrap(wrapped);
    lxw_format* date = CellFormat(workbook);
    format_set_num_format(date, "mm/dd/yyyy");
    // Data rows start under header row 0.
    lxw_row_t r = 1;
    for (const FloorRow& row : rows) {
        worksheet_write_number(sheet, r, 0, row.priority, body);
        worksheet_write_string(sheet, r, 1, row.category.c_str(), body);
        worksheet_write_string(sheet, r, 2, row.title.c_str(), body);
        worksheet_write_string(sheet, r, 3, row.details.c_str(), wrapped);
        worksheet_write_string(sheet, r, 4, row.stage.c_str(), body);
        worksheet_write_number(sheet, r, 5, row.progress, body);
        for (lxw_col_t i = 0; i < 4; ++i) {
            // value_or just gives a variable to point at, since worksheet_write_datetime takes a
            // pointer; the default is only used when the optional is empty, and then it is not
            // written.
            lxw_datetime day = row.days[i].value_or(lxw_datetime{});
            if (row.days[i])
                worksheet_write_datetime(sheet, r, 6 + i, &day, date);
            else
                worksheet_write_blank(sheet, r, 6 + i, date);
        }
        ++r;
    }
    // A failed close ends the benchmark instead of timing a run that wrote nothing.
    if (workbook_close(workbook) != LXW_NO_ERROR)
        std::exit(1);
}

// Best milliseconds of the report writer, the bare floor, and the floor written beside its place
// then synced and renamed.
struct Timing {
    double ours, floor, syncedFloor;
};

void Print(int count, const char* items, const char* report, const Timing& t)
{
    // Ratios above 1 mean the report is slower than that floor; the last column is milliseconds
    // per thousand items, e.g. 250 ms for 10000 items prints 25.0.
    std::printf("%8d  %-8s %-12s %8.1f %10.1f %7.2f %13.1f %7.2f %12.1f\n", count, items, report, t.ours, t.floor,
                t.ours / t.floor, t.syncedFloor, t.ours / t.syncedFloor, t.ours / count * 1000);
    // Flushed so that each line appears when its case ends, even when output goes to a pipe or
    // file.
    std::fflush(stdout);
}

// Times the report's writer against the floor, bare and with a durable write.
template <class Ours, class Floor>
Timing Time(int runs, const QString& path, const QString& floorPath, Ours ours, Floor floor)
{
    // In the same directory as floorPath, so the rename stays within one file system.
    const QString scratch = floorPath + QStringLiteral(".tmp");
    // The three steps take turns within each run. The third writes the scratch file and then
    // replaces floorPath with it, so after every turn floorPath holds a complete floor file.
    const std::vector<double> ms =
        Bench::FastestByTurns(runs, {{[&] { ours(path); }}, {[&] { floor(floorPath); }}, {[&] {
                                         floor(scratch);
                                         SyncAndRename(scratch, floorPath);
                                     }}});
    return {ms[0], ms[1], ms[2]};
}

}

int main(int argc, char** argv)
{
    TuneAllocator();
    QCoreApplication app(argc, argv);
    // QTemporaryDir deletes the directory and every file in it when main returns.
    QTemporaryDir home;
    const QDir dir(home.path());
    // The '&' in the name exercises escaping in the title, and the byte comparison then checks it.
    const QString name = QStringLiteral("Bench & Co");
    const std::string floorName = name.toStdString();

    std::printf("%8s  %-8s %-12s %8s %10s %7s %13s %7s %12s\n", "items", "kind", "report", "ms", "floor ms", "ratio",
                "synced floor", "ratio", "ms/1k items");
    for (const auto& [varied, count] : {std::pair{false, 10000}, std::pair{true, 10000}, std::pair{true, 100000}}) {
        const char* items = varied ? "varied" : "uniform";
        // Fewer runs for the largest case, whose single runs take longest.
        const int runs = count >= 100000 ? 3 : 7;
        const QList<ReportRow> rows = Bench::QueryRows(varied, count);
        // Converted outside the timing, so the floor's times leave out this work.
        const std::vector<FloorRow> floorRows = FloorRows(rows);

        const QString page = dir.filePath(QStringLiteral("report.html"));
        const QString floorPage = dir.filePath(QStringLiteral("floor.html"));
        const Timing html = Time(
            runs, page, floorPage,
            [&](const QString& path) {
                if (!WriteHtmlReport(path, name, rows))
                    std::exit(1);
            },
            [&](const QString& path) { FloorHtml(path, floorName, floorRows); });
        // Both files hold the last run's output. If the bytes differ, the floor did not write the
        // same page, so its time would mean nothing, and the program stops with 1.
        QFile a(page), b(floorPage);
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll()) {
            std::fprintf(stderr, "the floor's page differs from the report's\n");
            return 1;
        }
        Print(count, items, "html", html);

        const Timing xlsx = Time(
            runs, dir.filePath(QStringLiteral("report.xlsx")), dir.filePath(QStringLiteral("floor.xlsx")),
            [&](const QString& path) {
                if (!WriteSpreadsheetReport(path, name, rows))
                    std::exit(1);
            },
            [&](const QString& path) { FloorXlsx(path, floorName, floorRows); });
        Print(count, items, "spreadsheet", xlsx);
    }
    return 0;
}
