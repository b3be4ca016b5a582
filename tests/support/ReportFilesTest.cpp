/*
 * Checks, writer by writer, how a report file reaches its place on disk: through symbolic links,
 * never onto pipes, devices or folders, under names up to the file system's length, with the
 * system's error text on failure, with the largest item the load takes, and whole even when the
 * writing process is killed. A derived test names its writers and runs one through write, which
 * returns the failure reason or nothing. Each data function makes one row per writer (and per
 * case), and init resets the fixture and stores three notes before every row. WholeReport judges a
 * finished file by its writer's ending, and NameOf builds names of an exact byte length.
 */
#include "support/ReportFilesTest.h"

#include "support/PdfReader.h"
#include "support/ReportNotes.h"
#include "support/StoreFixtures.h"
#include "support/XlsxReader.h"

#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

// Whether path holds a whole report of the writer.
bool WholeReport(const QString& writer, const QString& path)
{
    const QByteArray bytes = ReadBytes(path);
    // HTML counts as whole only when it ends with the closing tag and its trailing newline.
    if (writer == "html")
        return bytes.startsWith("<!DOCTYPE html>") && bytes.endsWith("</html>\n");
    if (writer == "workbook") {
        const XlsxReader book(path);
        return book.errors.isEmpty() && book.cells.contains("C2");
    }
    // Any other writer, print included, is judged as a PDF: whole when it ends in %%EOF, trailing
    // whitespace aside, and Poppler reads at least one page.
    return bytes.trimmed().endsWith("%%EOF") && !ReadPdf(path).isEmpty();
}

// A name of exactly `bytes` bytes in UTF-8 for the writer's file, of two-byte
// characters when wide.
QString NameOf(const QString& writer, int bytes, bool wide)
{
    const int room = bytes - int(ReportSuffix(writer).size());
    // With room 251 a wide name is one 'a' and 125 'é', each 'é' two bytes in UTF-8, so 1 + 250 =
    // 251 bytes; the odd byte has to be a one-byte character.
    const QString stem = wide ? QString(room % 2, u'a') + QString(room / 2, u'é') : QString(room, u'a');
    return stem + ReportSuffix(writer);
}

}

void ReportFilesTest::addWriterColumn() const
{
    QTest::addColumn<QString>("writer");
    for (const QString& writer : writers())
        QTest::newRow(qPrintable(writer)) << writer;
}

void ReportFilesTest::init()
{
    Reset();
    store(MakeNotes(3));
}

void ReportFilesTest::link_writesThroughToItsFile_data()
{
    addWriterColumn();
}

void ReportFilesTest::link_writesThroughToItsFile()
{
    QFETCH(QString, writer);
    const QString elsewhere = dir.filePath("elsewhere");
    // Emptied first, so that the listing of it below sees only what this row wrote.
    QDir(elsewhere).removeRecursively();
    QVERIFY(QDir().mkpath(elsewhere));
    const QString target = elsewhere + "/report" + ReportSuffix(writer);
    WriteBytes(target, "last week's report");
    const QString link = folder() + "/link" + ReportSuffix(writer);
    QVERIFY(QFile::link("../elsewhere/report" + ReportSuffix(writer), link));

    QCOMPARE(write(writer, link), std::nullopt);
    QCOMPARE(KindOf(link), QStringLiteral("link"));
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QVERIFY(WholeReport(writer, target));
    // Neither folder holds a leftover file, and the link was not swapped for a regular file.
    QCOMPARE(FilesIn(folder()), QStringList{"link" + ReportSuffix(writer)});
    QCOMPARE(FilesIn(elsewhere), QStringList{"report" + ReportSuffix(writer)});
}

void ReportFilesTest::specialFile_isRefused_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("kind");
    for (const QString& writer : writers()) {
        for (const char* kind : {"pipe", "device", "folder", "link to a pipe"})
            QTest::addRow("%s, %s", qPrintable(writer), kind) << writer << QString::fromLatin1(kind);
    }
}

void ReportFilesTest::specialFile_isRefused()
{
    QFETCH(QString, writer);
    QFETCH(QString, kind);
    const QString path = folder() + "/special" + ReportSuffix(writer);
    if (kind == "pipe") {
        MakePipe(path);
    } else if (kind == "device") {
        // mknod of a character device needs root, so the row is skipped otherwise.
        if (::geteuid() != 0)
            QSKIP("making a device takes root");
        QVERIFY(::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        MakePipe(folder() + "/pipe");
        QVERIFY(QFile::link("pipe", path));
    }
    // Kind and listing are taken before the write to show that the refusal changed neither.
    const QString type = KindOf(path);
    const QStringList files = FilesIn(folder());

    const auto failure = write(writer, path);
    // For a link to a pipe the message names the link's target, "pipe", not the link.
    const QString refused = kind == "link to a pipe" ? "pipe" : "special" + ReportSuffix(writer);
    QCOMPARE(failure, refused + " is not a regular file");
    QCOMPARE(KindOf(path), type);
    QCOMPARE(FilesIn(folder()), files);
}

void ReportFilesTest::longName_isAccepted_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("wide");
    for (const QString& writer : writers()) {
        QTest::addRow("%s, 250 bytes", qPrintable(writer)) << writer << 250 << false;
        QTest::addRow("%s, 255 bytes", qPrintable(writer)) << writer << 255 << false;
        QTest::addRow("%s, 255 bytes of two-byte characters", qPrintable(writer)) << writer << 255 << true;
    }
}

void ReportFilesTest::longName_isAccepted()
{
    QFETCH(QString, writer);
    QFETCH(int, bytes);
    QFETCH(bool, wide);
    const QString name = NameOf(writer, bytes, wide);
    // Guards NameOf: the encoded name must have exactly the requested byte count.
    QCOMPARE(QFile::encodeName(name).size(), bytes);
    const QString path = folder() + '/' + name;
    WriteBytes(path, "last week's report");

    QCOMPARE(write(writer, path), std::nullopt);
    QVERIFY(WholeReport(writer, path));
    QCOMPARE(FilesIn(folder()), QStringList{name});
}

void ReportFilesTest::failure_namesItsReason_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("error");
    for (const QString& writer : writers()) {
        // 256 bytes is one past the 255-byte name limit of common Linux file systems, so the
        // writer must give ENAMETOOLONG's text.
        QTest::addRow("%s, name too long", qPrintable(writer))
            << writer << NameOf(writer, 256, false) << int(ENAMETOOLONG);
        QTest::addRow("%s, missing folder", qPrintable(writer))
            << writer << "missing/report" + ReportSuffix(writer) << int(ENOENT);
    }
}

void ReportFilesTest::failure_namesItsReason()
{
    QFETCH(QString, writer);
    QFETCH(QString, path);
    QFETCH(int, error);
    // The reason must equal strerror's text for the errno, and no partial or temporary file may
    // remain.
    QCOMPARE(write(writer, folder() + '/' + path), QString::fromLocal8Bit(std::strerror(error)));
    QCOMPARE(FilesIn(folder()), QStringList());
}

void ReportFilesTest::largestItem_isWritten_data()
{
    addWriterColumn();
}

void ReportFilesTest::largestItem_isWritten()
{
    QFETCH(QString, writer);
    // The two items hold every character of text the load takes.
    const qint64 words = (NoteStore::LoadLimits().textChars - QString("StartBegin End.After").size()) / 5;
    Reset();
    // SQLite's printf('%.*c', n, 'x') yields n x's, and replace turns each into "word ", which
    // builds the long Details in the database itself.
    RunSql(database(),
           {QString::fromLatin1(NoteStore::CreateTableSql), "INSERT INTO Note (Priority, Title) VALUES (2, 'After')",
            QString("INSERT INTO Note (Priority, Title, Details) VALUES (1, 'Start', "
                    "'Begin ' || replace(printf('%.*c', %1, 'x'), 'x', 'word ') || 'End.')")
                .arg(words)});
    const QString path = folder() + "/report" + ReportSuffix(writer);
    QCOMPARE(write(writer, path), std::nullopt);

    if (writer == "html") {
        const QByteArray page = ReadBytes(path);
        QCOMPARE(page.count("word "), words);
        QVERIFY(page.contains("Begin word word") && page.contains("word End.") && page.contains("After"));
    } else if (writer == "workbook") {
        const XlsxReader book(path);
        QCOMPARE(book.errors, QStringList());
        // The cell keeps "Begin " and 6553 copies of "word " cut to 32761 characters: 6 + 32761 =
        // 32767.
        QCOMPARE(book.cells.value("D2").value, "Begin " + QString("word ").repeated(32767 / 5).left(32767 - 6));
        QCOMPARE(book.cells.value("C3").value, "After");
        QCOMPARE(changed, QStringList{"D2: text cut to 32767 characters"});
    } else {
        // The printout and the PDF show as much of its start as a page holds.
        const QList<PdfPage> pages = ReadPdf(path);
        QVERIFY(!pages.isEmpty() && pages.size() <= 3);
        const auto start = std::find_if(pages.begin(), pages.end(),
                                        [](const PdfPage& page) { return page.Texts().contains("Start"); });
        QVERIFY(start != pages.end()
                && start->Texts().mid(start->Texts().indexOf("Start"), 3) == QStringList({"Start", "Begin", "word"}));
        QVERIFY(pages.last().Texts().contains("After"));
        for (const PdfPage& page : pages)
            QVERIFY(!page.Texts().contains("End."));
    }
}

void ReportFilesTest::killed_leavesNothingBesideTheReport_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("rows"); // a write of some tens of milliseconds
    const QMap<QString, int> rows{{"html", 20000}, {"pdf", 100}, {"workbook", 2000}, {"print", 100}};
    for (const QString& writer : writers())
        QTest::newRow(qPrintable(writer)) << writer << rows.value(writer);
}

void ReportFilesTest::killed_leavesNothingBesideTheReport()
{
    QFETCH(QString, writer);
    QFETCH(int, rows);
    const QString name = "ProgressReport" + ReportSuffix(writer);
    const QString path = folder() + '/' + name;
    // Six rounds, each killed at a fresh random instant, to reach different stages of the write.
    for (int round = 0; round < 6; ++round) {
        QProcess child;
        child.start(QDir(QCoreApplication::applicationDirPath()).filePath("report_child"),
                    {writer, path, QString::number(rows)});
        // Waits up to 60 s for the child's first output, then a random 1 to 199 ms, so the kill
        // falls at a different point each round.
        QVERIFY(child.waitForReadyRead(60000));
        QTest::qWait(QRandomGenerator::global()->bounded(1, 200));
        child.kill();
        QVERIFY(child.waitForFinished());
        // A file without a name cannot replace an existing one in one step: a
        // kill between naming the whole file beside the report and renaming it
        // over the report leaves that file, whole. Anything else is a fault.
        for (const QString& file : FilesIn(folder())) {
            if (file == name)
                continue;
            // A leftover must carry the report's name, a dot and the .tmp ending, and be whole; it
            // is removed so the next round starts with the report alone.
            QVERIFY2(file.startsWith(name + '.') && file.endsWith(".tmp"), qPrintable(file));
            QVERIFY2(WholeReport(writer, folder() + '/' + file), qPrintable(file));
            QVERIFY(QFile::remove(folder() + '/' + file));
        }
        QCOMPARE(FilesIn(folder()), QStringList{name});
        // Whatever the instant of the kill, the report in place is whole, either the old one or
        // the new.
        QVERIFY(WholeReport(writer, path));
    }
}
