#include "support/PdfWriting.h"
#include "support/ReportLayoutChecks.h"
#include "support/TestMain.h"

// The PDF report's layout, drawn from the rows a command hands the writer.
class tst_report_layout : public WithPdfWriter<ReportLayoutChecks> {
    Q_OBJECT
};

PELLOMIR_GUI_TEST_MAIN(tst_report_layout)
#include "tst_report_layout.moc"
