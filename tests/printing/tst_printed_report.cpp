#include "support/PrintedPages.h"
#include "support/ReportFileChecks.h"
#include "support/TestMain.h"

// The printed report's file when printed into one.
class tst_printed_report : public WithPrinter<ReportFileChecks> {
    Q_OBJECT
};

PELLOMIR_GUI_TEST_MAIN(tst_printed_report)
#include "tst_printed_report.moc"
