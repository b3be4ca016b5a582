#include "reports/SpreadsheetReport.h"

#include "core/Note.h"
#include "core/Numbers.h"
#include "core/WholeFile.h"
#include "core/WorkProgress.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <unzip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

// The workbook's cells hold border style 1 (thin) and 5 (thick) and
// alignment 1 (left); libxlsxwriter's names must stand for those numbers.
static_assert(LXW_BORDER_THIN == 1 && LXW_BORDER_THICK == 5 && LXW_ALIGN_LEFT == 1);

namespace {

// The most characters one cell holds.
constexpr qsizetype MaxCellText = 32767;

// A literal "_xHHHH_" that a spreadsheet program would read as an escaped character.
bool LooksEscaped(QStringView text, qsizetype i)
{
    if (i + 6 >= text.size() || text[i] != u'_' || text[i + 1] != u'x' || text[i + 6] != u'_')
        return false;
    const auto hex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    return std::all_of(text.begin() + i + 2, text.begin() + i + 6, hex);
}

bool Unfit(char16_t c)
{
    return c == 0 || c == 0xFFFE || c == 0xFFFF;
}

// The text as a cell can hold it: NUL would end the writer's C string and the
// two non-characters are not allowed in XML, so they go; the cell's length
// limit is kept; a literal "_xHHHH_" is escaped so it reads back as written.
// What had to change goes into `changes`.
QString FitCellText(const QString& text, QStringList& changes)
{
    const bool plain = text.size() <= MaxCellText && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
                           return c == u'_' || Unfit(c.unicode());
                       });
    if (plain)
        return text;
    QString fitted;
    fitted.reserve(std::min(text.size(), MaxCellText));
    bool removed = false;
    bool cut = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (Unfit(c)) {
            removed = true;
            continue;
        }
        const qsizetype length =
            QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const bool escape = LooksEscaped(text, i);
        if (fitted.size() + length + (escape ? 6 : 0) > MaxCellText) {
            cut = true;
            break;
        }
        if (escape)
            fitted += "_x005F"_L1;
        fitted += QStringView(text).mid(i, length);
        i += length - 1;
    }
    if (removed)
        changes << u"characters removed that a workbook cannot hold"_s;
    if (cut)
        changes << u"text cut to %1 characters"_s.arg(MaxCellText);
    return fitted;
}

QString CellName(lxw_col_t column, lxw_row_t row)
{
    return QChar(u'A' + column) + QString::number(qulonglong(row) + 1);
}

lxw_format* AddFormat(lxw_workbook* workbook, uint8_t border)
{
    lxw_format* format = workbook_add_format(workbook);
    format_set_border(format, border);
    return format;
}

// The body's settings; the vertical alignment code 1 is "top".
lxw_format* AddCellFormat(lxw_workbook* workbook)
{
    lxw_format* format = AddFormat(workbook, LXW_BORDER_THIN);
    format_set_align(format, LXW_ALIGN_LEFT);
    format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
    return format;
}

// A date text "MM/DD/YYYY" (parts without padding too) as a date cell, or a
// blank cell carrying the format when it names no day of the calendar.
// Returns the writer's error code (0 when the cell was written).
int WriteUSDate(lxw_worksheet* worksheet, lxw_format* format, const QString& text, qint64 column, qint64 row)
{
    const auto cellRow = lxw_row_t(row);
    const auto cellColumn = lxw_col_t(column);
    const QStringList parts = text.split(u'/');
    if (!text.trimmed().isEmpty() && parts.size() == 3) {
        const qint64 month = Numbers::ToInt64(parts[0]);
        const qint64 day = Numbers::ToInt64(parts[1]);
        const qint64 year = Numbers::ToInt64(parts[2]);
        // A workbook's dates run from 1900 to 9999; the bounds also keep each part in range of int.
        if (year >= 1900 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31
            && QDate::isValid(int(year), int(month), int(day))) {
            lxw_datetime date{int(year), int(month), int(day), 0, 0, 0};
            return worksheet_write_datetime(worksheet, cellRow, cellColumn, &date, format);
        }
    }
    return worksheet_write_blank(worksheet, cellRow, cellColumn, format);
}

struct Place {
    lxw_col_t column;
    lxw_row_t row;
};

// Writes the cells, keeping the first error of the writer and the cells that
// had to change.
class ProgressSheet {
public:
    explicit ProgressSheet(lxw_worksheet* worksheet) : m_worksheet(worksheet) {}

    lxw_error error = LXW_NO_ERROR;
    QStringList changedCells;

    // False when progress was cancelled part way.
    bool Fill(lxw_workbook* workbook, const QString& name, const QList<ReportRow>& rows, WorkProgress* progress);

    // The cell writers of an item's columns.
    void Number(Place at, qint64 value)
    {
        KeepFirstError(worksheet_write_number(m_worksheet, at.row, at.column, double(value), m_body));
    }
    void Text(Place at, const QString& text) { Text(at, text, m_body); }
    void WrappedText(Place at, const QString& text) { Text(at, text, m_wrapped); }
    void Date(Place at, const QString& text)
    {
        KeepFirstError(WriteUSDate(m_worksheet, m_date, text, at.column, at.row));
    }

private:
    void KeepFirstError(int result)
    {
        if (error == LXW_NO_ERROR)
            error = lxw_error(result);
    }

    void Text(Place at, const QString& text, lxw_format* format)
    {
        QStringList changes;
        const QString fitted = FitCellText(text, changes);
        if (!changes.isEmpty())
            changedCells << CellName(at.column, at.row) + u": "_s + changes.join(u"; "_s);
        KeepFirstError(worksheet_write_string(m_worksheet, at.row, at.column, fitted.toUtf8().constData(), format));
    }

    lxw_worksheet* m_worksheet;
    lxw_format* m_body = nullptr;
    lxw_format* m_wrapped = nullptr;
    lxw_format* m_date = nullptr;
};

using CellWriter = void (*)(ProgressSheet& sheet, Place at, const ReportRow& item);

// One column of the sheet: its header, its width and how an item's cell is
// written; the last two columns hold no item.
struct Column {
    const char* header;
    double width;
    CellWriter write;
};

constexpr std::array<Column, 12> Columns{{
    {"Priority", 8, [](ProgressSheet& sheet, Place at, const ReportRow& item) { sheet.Number(at, item.Priority); }},
    {"Category", 10.45,
     [](ProgressSheet& sheet, Place at, const ReportRow& item) {
         sheet.Text(at, NoteCodes::CategoryName(item.Category));
     }},
    {"Title", 29.45, [](ProgressSheet& sheet, Place at, const ReportRow& item) { sheet.Text(at, item.Title); }},
    {"Details", 60.55,
     [](ProgressSheet& sheet, Place at, const ReportRow& item) { sheet.WrappedText(at, item.Details); }},
    {"Stage", 11.45,
     [](ProgressSheet& sheet, Place at, const ReportRow& item) { sheet.Text(at, NoteCodes::StageName(item.Stage)); }},
    {"Progress", 8.09, [](ProgressSheet& sheet, Place at, const ReportRow& item) { sheet.Number(at, item.Progress); }},
    {"Entry Date", 13.18,
     [](ProgressSheet& sheet, Place at, const ReportRow& item) { sheet.Date(at, item.EntryDate); }},
    {"Due Date", 12.36, [](ProgressSheet& sheet, Place at, const ReportRow& item) { sheet.Date(at, item.DueDate); }},
    {"Started Date", 11.91,
     [](ProgressSheet& sheet, Place at, const ReportRow& item) { sheet.Date(at, item.StartedDate); }},
    {"Completion Date", 16.91,
     [](ProgressSheet& sheet, Place at, const ReportRow& item) { sheet.Date(at, item.CompletionDate); }},
    {nullptr, 2, nullptr},     // a narrow gap
    {nullptr, 60.55, nullptr}, // the report's name, in the header row
}};
constexpr lxw_col_t NameColumn = Columns.size() - 1;

bool ProgressSheet::Fill(lxw_workbook* workbook, const QString& name, const QList<ReportRow>& rows,
                         WorkProgress* progress)
{
    for (lxw_col_t column = 0; column < Columns.size(); ++column)
        KeepFirstError(worksheet_set_column(m_worksheet, column, column, Columns[column].width, nullptr));
    lxw_format* header = AddFormat(workbook, LXW_BORDER_THICK);
    format_set_bold(header);
    for (lxw_col_t column = 0; Columns[column].header; ++column)
        Text({.column = column, .row = 0}, QString::fromLatin1(Columns[column].header), header);
    if (!name.isEmpty())
        Text({.column = NameColumn, .row = 0}, u"Name = "_s + name, header);

    m_body = AddCellFormat(workbook);
    m_wrapped = AddCellFormat(workbook);
    format_set_text_wrap(m_wrapped);
    m_date = AddCellFormat(workbook);
    format_set_num_format(m_date, "mm/dd/yyyy");

    lxw_row_t row = 1;
    for (const ReportRow& item : rows) {
        if (!KeepGoing(progress, row - 1, rows.size()))
            return false;
        for (lxw_col_t column = 0; Columns[column].write; ++column)
            Columns[column].write(*this, {.column = column, .row = row}, item);
        ++row;
    }
    return KeepGoing(progress, rows.size(), rows.size());
}

// Whether a part ends with the end tag of its first element.
bool EndsWhole(const QByteArray& head, const QByteArray& tail)
{
    qsizetype start = 0;
    while ((start = head.indexOf('<', start)) >= 0 && start + 1 < head.size()
           && (head[start + 1] == '?' || head[start + 1] == '!'))
        ++start;
    if (start < 0)
        return false;
    qsizetype end = start + 1;
    while (end < head.size() && !QByteArrayView(" \t\r\n>/").contains(head[end]))
        ++end;
    return tail.trimmed().endsWith("</" + head.mid(start + 1, end - start - 1) + '>');
}

// The writer does not notice when its scratch files could not be written
// (a full or limited temporary folder): the workbook then holds cut-off
// parts. Reads every part back, checking its checksum and its end.
Result<void> CheckWorkbook(const QString& path)
{
    const unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return Failure{u"the written workbook cannot be read back"_s};
    Result<void> problem;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (int at = unzGoToFirstFile(zip); at == UNZ_OK && problem; at = unzGoToNextFile(zip)) {
        std::array<char, 256> part{};
        unzGetCurrentFileInfo64(zip, nullptr, part.data(), part.size() - 1, nullptr, 0, nullptr, 0);
        QByteArray head;
        QByteArray tail;
        int got = unzOpenCurrentFile(zip) == UNZ_OK ? 0 : -1;
        while (got >= 0 && (got = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()))) > 0) {
            if (head.size() < 512)
                head += buffer.left(std::min(got, 512));
            tail = tail.right(64) + buffer.left(got).right(64);
        }
        const bool intact = unzCloseCurrentFile(zip) == UNZ_OK && got == 0;
        if (!intact || !EndsWhole(head, tail))
            problem = Failure{
                u"the written workbook came out incomplete (%1); its scratch files in %2 may not have fit"_s.arg(
                    QString::fromUtf8(part.data()), QDir::toNativeSeparators(QDir::tempPath()))};
    }
    unzClose(zip);
    return problem;
}

SpreadsheetFailure Failed(const QString& reason, SpreadsheetFailure::Part part = SpreadsheetFailure::Part::Write)
{
    return {{reason}, part};
}

}

Result<QStringList, SpreadsheetFailure> WriteSpreadsheetReport(const QString& path, const QString& name,
                                                               const QList<ReportRow>& rows, WorkProgress* progress)
{
    WholeFile file;
    if (const auto opened = file.Open(path); !opened)
        return Failed(opened.error().message);
    // Named here because the C library's own default ignores TMPDIR.
    QByteArray scratch = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    options.tmpdir = scratch.data();
    lxw_workbook* workbook = workbook_new_opt(QFile::encodeName(file.Path()).constData(), &options);
    if (!workbook)
        return Failed(u"Excel workbook could not be created"_s, SpreadsheetFailure::Part::Setup);
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, "Progress");
    if (!worksheet) {
        workbook_close(workbook);
        return Failed(u"Worksheet could not be created"_s, SpreadsheetFailure::Part::Setup);
    }
    ProgressSheet sheet(worksheet);
    if (!sheet.Fill(workbook, name, rows, progress)) {
        // Nothing of the workbook is written; the file without a name goes with `file`.
        lxw_workbook_free(workbook);
        return SpreadsheetFailure{CancelledFailure()};
    }
    const lxw_error closed = workbook_close(workbook);
    if (sheet.error != LXW_NO_ERROR || closed != LXW_NO_ERROR)
        return Failed(QString::fromUtf8(lxw_strerror(sheet.error != LXW_NO_ERROR ? sheet.error : closed)));
    if (const auto checked = CheckWorkbook(file.Path()); !checked)
        return Failed(checked.error().message);
    if (progress && progress->Cancelled())
        return SpreadsheetFailure{CancelledFailure()};
    if (const auto committed = file.Commit(progress); !committed)
        return Failed(committed.error().message);
    return sheet.changedCells;
}
