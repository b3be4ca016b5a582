/*
 * Runs the shared file-safety checks of ReportFilesTest against three writers. It sends each
 * writer name to its own write function and turns a failed result into its error message.
 */
#include "reports/HtmlReport.h"
#include "reports/PdfReport.h"
#include "reports/SpreadsheetReport.h"
#include "support/ReportFilesTest.h"
#include "support/TestMain.h"

// The file safety of the HTML page, the PDF and the workbook.
class tst_report_files : public ReportFilesTest {
    Q_OBJECT

    QStringList writers() const override { return {"html", "pdf", "workbook"}; }

    std::optional<QString> write(const QString& writer, const QString& path) override
    {
        const QString name = QStringLiteral("R");
        if (writer == "workbook") {
            const auto written = WriteSpreadsheetReport(path, name, rows());
            // Only the workbook writer reports the cells it changed, so only this branch sets
            // changed, and a failed write clears it.
            changed = written ? *written : QStringList();
            return written ? std::nullopt : std::optional(written.error().message);
        }
        const auto written =
            writer == "html" ? WriteHtmlReport(path, name, rows()) : WritePdfReport(path, name, rows());
        return written ? std::nullopt : std::optional(written.error().message);
    }
};

PELLOMIR_GUI_TEST_MAIN(tst_report_files)
#include "tst_report_files.moc"
