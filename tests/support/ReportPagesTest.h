#pragma once

#include "core/Result.h"
#include "support/PdfReader.h"
#include "support/ReportNotes.h"
#include "support/WriterTest.h"

#include <QPageSize>

// What the checks of the PDF and of the printed report share: the writer
// under test, run on the rows of the test's database, its pages read back.
class ReportPagesTest : public WriterTest {
protected:
    enum class Writer { Print, Pdf };
    const Writer writer;

    explicit ReportPagesTest(Writer kind) : writer(kind) {}

    // Runs the writer under test into path (the PDF writer knows Letter paper only).
    virtual Result<void> write(const QString& path, const QString& name, const QList<ReportRow>& rows,
                               const QPageSize& paper) = 0;

    QString output() const { return folder() + QStringLiteral("/report.pdf"); }

    // Writes the stored items into output() and reads its pages back.
    QList<TestSupport::PdfPage> pages(const QString& name = QStringLiteral("Team"),
                                      const QPageSize& paper = QPageSize(QPageSize::Letter))
    {
        QFile::remove(output());
        const Result<void> written = write(output(), name, rows(), paper);
        QTest::qVerify(bool(written), "written", written ? "" : qPrintable(written.error().message), __FILE__,
                       __LINE__);
        return TestSupport::ReadPdf(output());
    }
};
