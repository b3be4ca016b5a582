/*
 * Gives the ReportFilesTest base one writer, "print", whose write prints the rows through
 * WritePrintedReport into a high-resolution PDF at the given path.
 */
#include "printing/PrintedReport.h"
#include "support/ReportFilesTest.h"
#include "support/TestMain.h"

#include <QPrinter>

// The file safety of a printout printed to a file.
class tst_printed_report_files : public ReportFilesTest {
    Q_OBJECT

    QStringList writers() const override { return {"print"}; }

    std::optional<QString> write(const QString&, const QString& path) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        const auto printed = WritePrintedReport(printer, QStringLiteral("R"), rows());
        // Success gives no message, and failure hands back the error's message text for the base
        // to check.
        return printed ? std::nullopt : std::optional(printed.error().message);
    }
};

PELLOMIR_GUI_TEST_MAIN(tst_printed_report_files)
#include "tst_printed_report_files.moc"
