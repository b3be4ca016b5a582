#include "mainwindow/ReportCommands.h"
#include "preview/window_PDFView.h"
#include "printing/PrintedReport.h"
#include "reports/HtmlReport.h"
#include "reports/PdfReport.h"
#include "reports/SpreadsheetReport.h"
#include "support/PdfReader.h"
#include "support/ReportTest.h"
#include "support/StoreFixtures.h"
#include "support/WidgetsTestMain.h"
#include "support/XlsxReader.h"

#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>

#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

const QStringList Writers{"html", "pdf", "workbook", "print"};

QString Suffix(const QString& writer)
{
    return QString::fromLatin1(writer == "html" ? ".html" : writer == "workbook" ? ".xlsx" : ".pdf");
}

// Whether path holds a whole report of the writer.
bool WholeReport(const QString& writer, const QString& path)
{
    const QByteArray bytes = ReadBytes(path);
    if (writer == "html")
        return bytes.startsWith("<!DOCTYPE html>") && bytes.endsWith("</html>\n");
    if (writer == "workbook") {
        const XlsxReader book(path);
        return book.errors.isEmpty() && book.cells.contains("C2");
    }
    return bytes.trimmed().endsWith("%%EOF") && !ReadPdf(path).isEmpty();
}

// A name of exactly `bytes` bytes in UTF-8 for the writer's file, of two-byte
// characters when wide.
QString NameOf(const QString& writer, int bytes, bool wide)
{
    const int room = bytes - int(Suffix(writer).size());
    const QString stem = wide ? QString(room % 2, u'a') + QString(room / 2, u'é') : QString(room, u'a');
    return stem + Suffix(writer);
}

}

// Where each report's file goes: through links, never onto anything but a
// regular file, under any name the file system takes, and never leaving a
// file beside it, even when the writer is killed.
class tst_report_files : public ReportTest {
    Q_OBJECT

    // Runs the writer's command with its dialog answered by path; the
    // message of its failure, if any.
    std::optional<QString> exportTo(const QString& writer, const QString& path)
    {
        dialogs->messages.clear();
        if (writer == "print") {
            dialogs->printerAnswers.push_back(ScriptedDialogs::PdfPrinter(path));
            PrintReports({database(), all(), "R"});
        } else {
            Run(writer == "html"  ? ExportReportHTML
                : writer == "pdf" ? ExportReportPDF
                                  : ExportReportToExcel,
                path, "R", all());
        }
        if (dialogs->messages.isEmpty() || dialogs->messages.first().startsWith("Export complete  "))
            return std::nullopt;
        return dialogs->messages.join('\n');
    }

    static QString failurePrefix(const QString& writer)
    {
        return QString::fromLatin1(writer == "print" ? "Print failed: " : "Export failed: ");
    }

    static void addWriterColumn()
    {
        QTest::addColumn<QString>("writer");
        for (const QString& writer : Writers)
            QTest::newRow(qPrintable(writer)) << writer;
    }

private slots:
    void init()
    {
        Reset();
        store(MakeNotes(3));
    }

    void cleanup() { delete window_PDFView::Existing(); }

    // The file a link points to gets the report; the link stays a link.
    void link_writesThroughToItsFile_data() { addWriterColumn(); }

    void link_writesThroughToItsFile()
    {
        QFETCH(QString, writer);
        const QString elsewhere = dir.filePath("elsewhere");
        QDir(elsewhere).removeRecursively();
        QVERIFY(QDir().mkpath(elsewhere));
        const QString target = elsewhere + "/report" + Suffix(writer);
        WriteBytes(target, "last week's report");
        const QString link = folder() + "/link" + Suffix(writer);
        QVERIFY(QFile::link("../elsewhere/report" + Suffix(writer), link));

        QCOMPARE(exportTo(writer, link), std::nullopt);
        QCOMPARE(KindOf(link), QStringLiteral("link"));
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
        QVERIFY(WholeReport(writer, target));
        QCOMPARE(FilesIn(folder()), QStringList{"link" + Suffix(writer)});
        QCOMPARE(FilesIn(elsewhere), QStringList{"report" + Suffix(writer)});
    }

    // Anything but a regular file in the chosen place is refused and stays
    // what it was; a pipe never blocks the writer.
    void specialFile_isRefused_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("kind");
        for (const QString& writer : Writers) {
            for (const char* kind : {"pipe", "device", "folder", "link to a pipe"})
                QTest::addRow("%s, %s", qPrintable(writer), kind) << writer << QString::fromLatin1(kind);
        }
    }

    void specialFile_isRefused()
    {
        QFETCH(QString, writer);
        QFETCH(QString, kind);
        const QString path = folder() + "/special" + Suffix(writer);
        if (kind == "pipe") {
            MakePipe(path);
        } else if (kind == "device") {
            if (::geteuid() != 0)
                QSKIP("making a device takes root");
            QVERIFY(::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            MakePipe(folder() + "/pipe");
            QVERIFY(QFile::link("pipe", path));
        }
        const QString type = KindOf(path);
        const QStringList files = FilesIn(folder());

        const auto failure = exportTo(writer, path);
        const QString refused = kind == "link to a pipe" ? "pipe" : "special" + Suffix(writer);
        QCOMPARE(failure, failurePrefix(writer) + refused + " is not a regular file");
        QCOMPARE(KindOf(path), type);
        QCOMPARE(FilesIn(folder()), files);
    }

    // A name the file system takes for the report is taken for the file it
    // is written in on its way there.
    void longName_isAccepted_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("wide");
        for (const QString& writer : Writers) {
            QTest::addRow("%s, 250 bytes", qPrintable(writer)) << writer << 250 << false;
            QTest::addRow("%s, 255 bytes", qPrintable(writer)) << writer << 255 << false;
            QTest::addRow("%s, 255 bytes of two-byte characters", qPrintable(writer)) << writer << 255 << true;
        }
    }

    void longName_isAccepted()
    {
        QFETCH(QString, writer);
        QFETCH(int, bytes);
        QFETCH(bool, wide);
        const QString name = NameOf(writer, bytes, wide);
        QCOMPARE(QFile::encodeName(name).size(), bytes);
        const QString path = folder() + '/' + name;
        WriteBytes(path, "last week's report");

        QCOMPARE(exportTo(writer, path), std::nullopt);
        QVERIFY(WholeReport(writer, path));
        QCOMPARE(FilesIn(folder()), QStringList{name});
    }

    // A failure says why in the system's words.
    void failure_namesItsReason_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("error");
        for (const QString& writer : Writers) {
            QTest::addRow("%s, name too long", qPrintable(writer))
                << writer << NameOf(writer, 256, false) << int(ENAMETOOLONG);
            QTest::addRow("%s, missing folder", qPrintable(writer))
                << writer << "missing/report" + Suffix(writer) << int(ENOENT);
        }
    }

    void failure_namesItsReason()
    {
        QFETCH(QString, writer);
        QFETCH(QString, path);
        QFETCH(int, error);
        QCOMPARE(exportTo(writer, folder() + '/' + path),
                 failurePrefix(writer) + QString::fromLocal8Bit(std::strerror(error)));
        QCOMPARE(FilesIn(folder()), QStringList());
    }

    // Killed at any instant, a writer leaves a whole report (the last one it
    // finished) and nothing beside it.
    void killed_leavesNothingBesideTheReport_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<int>("rows"); // a write of some tens of milliseconds
        QTest::newRow("html") << "html" << 20000;
        QTest::newRow("pdf") << "pdf" << 100;
        QTest::newRow("workbook") << "workbook" << 2000;
        QTest::newRow("print") << "print" << 100;
    }

    void killed_leavesNothingBesideTheReport()
    {
        QFETCH(QString, writer);
        QFETCH(int, rows);
        const QString name = "ProgressReport" + Suffix(writer);
        const QString path = folder() + '/' + name;
        for (int round = 0; round < 6; ++round) {
            QProcess child;
            child.start(QDir(QCoreApplication::applicationDirPath()).filePath("report_child"),
                        {writer, path, QString::number(rows)});
            QVERIFY(child.waitForReadyRead(60000));
            QTest::qWait(QRandomGenerator::global()->bounded(1, 200));
            child.kill();
            QVERIFY(child.waitForFinished());
            QCOMPARE(FilesIn(folder()), QStringList{name});
            QVERIFY(WholeReport(writer, path));
        }
    }
};

PELLOMIR_WIDGETS_TEST_MAIN(tst_report_files)
#include "tst_report_files.moc"
