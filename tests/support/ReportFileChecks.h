#pragma once

#include "support/ReportPagesTest.h"

// How the printed and PDF reports put their file in place: one test per
// writer derives from it and gives the writer.
class ReportFileChecks : public ReportPagesTest {
    Q_OBJECT

protected:
    using ReportPagesTest::ReportPagesTest;

private slots:
    void init() { Reset(); }

    void write_replacesTheOldFileLeavingNothingBeside();
    void writeFailure_keepsTheOldFile_data();
    void writeFailure_keepsTheOldFile();
    void title_isTheReports_data();
    void title_isTheReports();
};
