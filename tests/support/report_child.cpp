// Writes one report file over and over, so a test can kill it at any instant
// and check what is left beside the file.
#include "printing/PrintedReport.h"
#include "reports/HtmlReport.h"
#include "reports/PdfReport.h"
#include "reports/SpreadsheetReport.h"

#include <QGuiApplication>
#include <QPrinter>

#include <cstdio>
#include <cstdlib>

namespace {

// Picks the writer by kind: html, pdf and workbook each go to their own writer, and any other kind
// prints the rows into a PDF file through a high-resolution QPrinter. Each result is turned into a
// bool, and false ends the child.
bool WriteReport(const QByteArray& kind, const QString& path, const QList<ReportRow>& rows)
{
    const QString name = QStringLiteral("Killed");
    if (kind == "html")
        return bool(WriteHtmlReport(path, name, rows));
    if (kind == "pdf")
        return bool(WritePdfReport(path, name, rows));
    if (kind == "workbook")
        return bool(WriteSpreadsheetReport(path, name, rows));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return bool(WritePrintedReport(printer, name, rows));
}

}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Needs a kind, a path and a row count. Any other argument count exits with 2, and a failed
    // write exits with 1.
    if (argc != 4)
        return 2;
    // atoi gives 0 for text that is not a number, so such a count writes a report with no rows.
    QList<ReportRow> rows(std::atoi(argv[3]));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rows[i].Title = QStringLiteral("Item %1").arg(i);
        rows[i].Details = QStringLiteral("first line\nsecond line");
        rows[i].EntryDate = QStringLiteral("05/07/2025");
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    // The loop never ends by itself; the test stops the child by killing it.
    for (long round = 0;; ++round) {
        if (!WriteReport(argv[1], path, rows))
            return 1;
        // Printed only once, after the first complete write, and flushed so that a test reading
        // the pipe sees it while writing goes on.
        if (round == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
