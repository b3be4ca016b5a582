#include "support/PrintedPages.h"
#include "support/ReportFileChecks.h"
#include "support/TestMain.h"

// The printed report's file when printed into one, and its print job.
class tst_printed_report : public WithPrinter<ReportFileChecks> {
    Q_OBJECT

private slots:
    // The job carries the title the header shows.
    // clang-format off
    void printJob_namedAfterTheReport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("name") << "Team" << "Team Progress Report";
        QTest::newRow("no name") << "" << " Progress Report";
    }
    // clang-format on

    void printJob_namedAfterTheReport()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        store({TestSupport::Item("Alpha")});
        pages(name);
        QCOMPARE(TestSupport::ReadPdfInfo(output()).title, title);
    }
};

PELLOMIR_GUI_TEST_MAIN(tst_printed_report)
#include "tst_printed_report.moc"
