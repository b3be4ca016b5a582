#include "support/ReportFileChecks.h"

using namespace TestSupport;

void ReportFileChecks::write_replacesTheOldFileLeavingNothingBeside()
{
    store({Item("Alpha")});
    WriteBytes(output(), "last week's report");
    QVERIFY(write(output(), "Team", rows(), QPageSize(QPageSize::Letter)));
    const QList<PdfPage> drawn = ReadPdf(output());
    QCOMPARE(drawn.size(), 1);
    QVERIFY(drawn[0].Texts().contains("Alpha"));
    QCOMPARE(FilesIn(folder()), QStringList({"report.pdf"}));
}

// The document goes to a temporary file beside the target and replaces it
// only when complete: a failure says why, keeps the old file, and leaves
// nothing beside it.
// clang-format off
void ReportFileChecks::writeFailure_keepsTheOldFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("target is a folder") << "folder" << "report.pdf is not a regular file";
    QTest::newRow("folder can't be written") << "unwritable" << "Not a directory";
    QTest::newRow("disk full") << "full" << "File too large";
}
// clang-format on

void ReportFileChecks::writeFailure_keepsTheOldFile()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    store(ManyItems());
    const QList<ReportRow> items = rows();
    const QString path = FaultyOutput(fault, folder());
    WriteFailing([&] { return write(path, "Team", items, QPageSize(QPageSize::Letter)); },
                 fault == "full" ? 64 * 1024 : 0, reason, path);
}

// The document carries the title the header shows: the PDF's own, and the
// print job's name, which a printout into a file keeps as its title.
// clang-format off
void ReportFileChecks::title_isTheReports_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("name") << "Team" << "Team Progress Report";
    QTest::newRow("no name") << "" << " Progress Report";
}
// clang-format on

void ReportFileChecks::title_isTheReports()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    store({Item("Alpha")});
    pages(name);
    QCOMPARE(ReadPdfInfo(output()).title, title);
}
