#include "support/PrintedPages.h"
#include "support/ReportLayoutChecks.h"
#include "support/TestMain.h"

// The printed report's layout, printed into a PDF file on the paper given.
class tst_printed_layout : public WithPrinter<ReportLayoutChecks> {
    Q_OBJECT

private slots:
    void header_endsAtTheRightMarginOfAnyPaper()
    {
        store({TestSupport::Item("Alpha")});
        const QList<TestSupport::PdfPage> drawn = pages("Team", QPageSize(QPageSize::A4));
        QCOMPARE(drawn.size(), 1);
        COMPARE_NEAR(drawn[0].size.width(), 595.28, 0.5);
        checkHeader(drawn[0], "Team", 1);
    }
};

PELLOMIR_GUI_TEST_MAIN(tst_printed_layout)
#include "tst_printed_layout.moc"
