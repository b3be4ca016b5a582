/*
 * Runs a set of report checks on the PDF writer: the base learns it is Pdf, and each write goes to
 * WritePdfReport, paper ignored.
 */
#pragma once

#include "reports/PdfReport.h"
#include "support/ReportPagesTest.h"

// Checks run on the PDF writer.
template <class Checks>
class WithPdfWriter : public Checks {
protected:
    WithPdfWriter() : Checks(ReportPagesTest::Writer::Pdf) {}

    Result<void> write(const QString& path, const QString& name, const QList<ReportRow>& rows,
                       const QPageSize&) override
    {
        return WritePdfReport(path, name, rows);
    }
};
