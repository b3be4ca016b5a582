#include "support/PdfWriting.h"
#include "support/ReportFileChecks.h"
#include "support/TestMain.h"

// The PDF report's file, written from the rows a command hands the writer.
class tst_pdf_report : public WithPdfWriter<ReportFileChecks> {
    Q_OBJECT
};

PELLOMIR_GUI_TEST_MAIN(tst_pdf_report)
#include "tst_pdf_report.moc"
