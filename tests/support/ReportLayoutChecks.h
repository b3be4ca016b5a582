#pragma once

#include "support/ReportPagesTest.h"

#include <cmath>

#define COMPARE_NEAR(actual, expected, tolerance)                                                                      \
    do {                                                                                                               \
        const double a_ = (actual), e_ = (expected);                                                                   \
        QVERIFY2(std::abs(a_ - e_) <= (tolerance),                                                                     \
                 qPrintable(QStringLiteral("%1 is %2, expected %3").arg(QLatin1String(#actual)).arg(a_).arg(e_)));     \
    } while (false)

// Where the printed and PDF reports put each text, read back from the file:
// one test per writer derives from it and gives the writer.
class ReportLayoutChecks : public ReportPagesTest {
    Q_OBJECT

protected:
    using ReportPagesTest::ReportPagesTest;

    // Adds the row to the running data table when it is for the writer under test.
    template <class... Values>
    void addRow(Writer rowWriter, const char* name, const Values&... values) const
    {
        if (rowWriter != writer)
            return;
        QTestData& row = QTest::newRow(name);
        ((row << values), ...);
    }

    // The header on baseline 36 of page number: the name and " Progress
    // Report" in bold from x 36, "Page N" ending at the right margin.
    static void checkHeader(const TestSupport::PdfPage& page, const QString& name, int number);

private:
    struct Heights {
        double L = 0;
        double h = 0;
    };
    Heights heights();

private slots:
    void init() { Reset(); }

    void reportFont_hasHelveticaMetrics();
    void recordBlock_itemsAtTheirPlaces();
    void header_onEveryPage_data();
    void header_onEveryPage();
    void headerRule_onePointOnEveryPage();
    void emptyQuery_givesOneHeaderOnlyPage();
    void pageBreak_strictlyPastTheLimit_data();
    void pageBreak_strictlyPastTheLimit();
    void overTallBlock_startsFreshPages();
    void rows_inPriorityOrder_outOfRangeCodesNameless();
    void hugeTexts_showTheirStart_data();
    void hugeTexts_showTheirStart();
    void emojiAndKorean_drawnInOutline();
    void chineseJapaneseKorean_readBackAsTyped();
    void tabs_stopEverySixtyPoints();
    void valueLikeALabel_drawnPlain();
    void longAndForeignTexts_drawnWhole();
};
