#pragma once

#include "printing/PrintedReport.h"
#include "support/PdfPrinter.h"
#include "support/ReportPagesTest.h"

// Checks run on the printed report, printed into a PDF file.
template <class Checks>
class WithPrinter : public Checks {
protected:
    WithPrinter() : Checks(ReportPagesTest::Writer::Print) {}

    Result<void> write(const QString& path, const QString& name, const QList<ReportRow>& rows,
                       const QPageSize& paper) override
    {
        return WritePrintedReport(*TestSupport::PdfPrinter(path, paper), name, rows);
    }
};
