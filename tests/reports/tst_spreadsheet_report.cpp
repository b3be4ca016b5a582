/*
 * Tests WriteSpreadsheetReport by storing notes through the WriterTest fixture, writing the
 * workbook to a fixed path and reading it back with XlsxReader. The read-back is compared for
 * cells, styles, widths and file state. write wraps the writer: a failure fails the test, and on
 * success it returns the cells whose text the writer had to change. The cases cover the header and
 * name cells, priority order, category and stage labels, and date texts turned into serial
 * numbers. They also cover replacing an existing file, permissions, failures that keep the old
 * file, and texts a workbook cannot hold.
 */
#include "reports/SpreadsheetReport.h"
#include "support/StoreFixtures.h"
#include "support/TestMain.h"
#include "support/WriterTest.h"
#include "support/XlsxReader.h"

#include <QDate>
#include <QDir>
#include <QTest>

#include <sys/stat.h>

using namespace TestSupport;

namespace {

// Sets only the title and entry date; every other field keeps Note's defaults.
NotePtr Item(const QString& title, const QString& entryDate = QString())
{
    auto note = std::make_shared<Note>();
    note->Title = title;
    note->EntryDate = entryDate;
    return note;
}

// The serial number a spreadsheet gives a day from March 1900 on.
double Serial(int year, int month, int day)
{
    // 30 December 1899 is day 0, so 1 March 1900 gives 61, matching the workbook's count, which
    // includes a 29 February 1900.
    return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day)));
}

// The header texts of columns A to J, in column order.
const QStringList Headers{"Priority", "Category",   "Title",    "Details",      "Stage",
                          "Progress", "Entry Date", "Due Date", "Started Date", "Completion Date"};

}

// The workbook, read back with a reader of its own.
class tst_spreadsheet_report : public WriterTest {
    Q_OBJECT

    QString target() const { return folder() + QStringLiteral("/ProgressReport.xlsx"); }

    // Writes the rows of the database; the cells it changed.
    QStringList write(const QString& name)
    {
        const auto written = WriteSpreadsheetReport(target(), name, rows());
        if (!written) {
            QTest::qFail(qPrintable(written.error().message), __FILE__, __LINE__);
            return {};
        }
        return *written;
    }

private slots:
    void init() { Reset(); }

    void workbook_holdsTheRowsInTheirFormats()
    {
        // The dates span three outcomes: a valid date, 30 February 2024 (which does not exist) and
        // 29 February 2024 in a leap year.
        auto note = Item("Plan the week", "05/07/2025");
        note->Category = 2;
        note->Details = "line one\nline two\r\nthree";
        note->Priority = 7;
        note->Stage = 1;
        note->Progress = 45;
        note->StartedDate = "02/30/2024";
        note->CompletionDate = "02/29/2024";
        store({note, Item("second")});
        // No text needed changing, so the changed-cell list is empty.
        QCOMPARE(write("Team"), QStringList());

        const XlsxReader book(target());
        QCOMPARE(book.errors, QStringList());
        QCOMPARE(book.sheetNames, QStringList{"Progress"});
        for (int column = 0; column < Headers.size(); ++column) {
            // 'A' + column walks the letters A to J, one per header.
            const QString cell = QChar('A' + column) + QStringLiteral("1");
            QCOMPARE(book.cells.value(cell).value, Headers[column]);
            const XlsxReader::Style header = book.StyleOf(cell);
            QVERIFY(header.bold);
            QCOMPARE(header.borders, QStringList(4, "thick"));
        }
        // Column K is left empty; its width of 2 in the width test makes it a narrow gap before
        // the name cell.
        QVERIFY(!book.cells.contains("K1"));
        QCOMPARE(book.cells.value("L1").value, QStringLiteral("Name = Team"));
        QVERIFY(book.StyleOf("L1").bold);

        // Row 2 holds the item of priority 0, row 3 the one of priority 7.
        QCOMPARE(book.cells.value("C2").value, QStringLiteral("second"));
        const auto cell = [&](const char* name) { return book.cells.value(QString::fromLatin1(name)); };
        // An empty type marks a number cell and 's' a shared string, so priority is stored as a
        // number and category as its label.
        QCOMPARE(cell("A3").type, QString());
        QCOMPARE(cell("A3").value, QStringLiteral("7"));
        QCOMPARE(cell("B3").type, QStringLiteral("s"));
        // Category 2 appears as 'Reminder' and stage 1 as 'In Progress'.
        QCOMPARE(cell("B3").value, QStringLiteral("Reminder"));
        QCOMPARE(cell("C3").value, QStringLiteral("Plan the week"));
        QCOMPARE(cell("D3").value, QStringLiteral("line one\nline two\r\nthree"));
        QCOMPARE(cell("E3").value, QStringLiteral("In Progress"));
        QCOMPARE(cell("F3").value, QStringLiteral("45"));
        QCOMPARE(cell("G3").value.toDouble(), Serial(2025, 5, 7));
        // No due date was set and 30 February 2024 is not a date, so H3 and I3 hold no value but
        // still carry the date style.
        QVERIFY(!cell("H3").hasValue);
        QVERIFY(!cell("I3").hasValue);
        QCOMPARE(cell("J3").value.toDouble(), Serial(2024, 2, 29));

        for (const char* name : {"A3", "B3", "C3", "E3", "F3"}) {
            const XlsxReader::Style body = book.StyleOf(QString::fromLatin1(name));
            QCOMPARE(body.borders, QStringList(4, "thin"));
            QCOMPARE(body.horizontal, QStringLiteral("left"));
            QCOMPARE(body.vertical, QStringLiteral("top"));
            QVERIFY(!body.wrap && !body.bold);
            QCOMPARE(body.numberFormat, QString());
        }
        // Details is the only body column that wraps.
        const XlsxReader::Style wrapped = book.StyleOf("D3");
        QVERIFY(wrapped.wrap);
        QCOMPARE(wrapped.borders, QStringList(4, "thin"));
        QCOMPARE(wrapped.horizontal, QStringLiteral("left"));
        for (const char* name : {"G3", "H3", "I3", "J3"}) {
            const XlsxReader::Style date = book.StyleOf(QString::fromLatin1(name));
            QCOMPARE(date.numberFormat, QStringLiteral("mm/dd/yyyy"));
            QCOMPARE(date.borders, QStringList(4, "thin"));
            QCOMPARE(date.horizontal, QStringLiteral("left"));
        }
    }

    void columnWidths()
    {
        store({});
        write(QString());
        const XlsxReader book(target());
        // Twelve widths for A to L: the ten data columns, the narrow gap K, and the name column L,
        // which matches the Details width.
        const QList<double> widths{8, 10.45, 29.45, 60.55, 11.45, 8.09, 13.18, 12.36, 11.91, 16.91, 2, 60.55};
        // Every column from A to L gets a width entry even when no rows are written.
        QCOMPARE(book.widths.keys(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        // Stored as whole pixels at 7 per unit plus 5 of padding.
        for (int column = 0; column < widths.size(); ++column)
            QCOMPARE(qRound(book.widths[column] * 7), qRound(widths[column] * 7) + 5);
    }

    void nameCell_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("text") << " a & <b> ";
    }

    void nameCell()
    {
        QFETCH(QString, name);
        store({});
        write(name);
        const XlsxReader book(target());
        QCOMPARE(book.errors, QStringList());
        // An empty name writes no L1 cell, but a name of blanks does, with its text kept as given.
        QCOMPARE(book.cells.contains("L1"), !name.isEmpty());
        if (!name.isEmpty())
            QCOMPARE(book.cells.value("L1").value, "Name = " + name);
        // The sheet holds only the ten headers, plus L1 when a name is given.
        QCOMPARE(book.cells.keys().size(), Headers.size() + (name.isEmpty() ? 0 : 1));
    }

    void dateCell_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("serial"); // 0: a blank cell
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("three blanks") << "   " << 0.0;
        QTest::newRow("padded") << "05/07/2025" << Serial(2025, 5, 7);
        QTest::newRow("unpadded") << "5/7/2025" << Serial(2025, 5, 7);
        QTest::newRow("one part") << "2025-05-07" << 0.0;
        QTest::newRow("four parts") << "05/07/2025/1" << 0.0;
        QTest::newRow("month 13") << "13/01/2025" << 0.0;
        // 2023 has no 29 February, so the text gives a blank cell.
        QTest::newRow("29 February 2023") << "02/29/2023" << 0.0;
        QTest::newRow("29 February 2024") << "02/29/2024" << Serial(2024, 2, 29);
        // The workbook numbers the days before March 1900 from 1 on 1 January,
        // as if 1900 had a 29 February; it has no day before 1900.
        QTest::newRow("1 January 1900") << "01/01/1900" << 1.0;
        // Before March the serial is one less than Serial would give: 28 February 1900 is day 60
        // from 30 December 1899, but 59 here.
        QTest::newRow("28 February 1900") << "02/28/1900" << 59.0;
        // The text names no calendar day, so the cell is blank even though the workbook's count
        // has that day.
        QTest::newRow("29 February 1900") << "02/29/1900" << 0.0;
        QTest::newRow("1 March 1900") << "03/01/1900" << 61.0;
        QTest::newRow("31 December 1899") << "12/31/1899" << 0.0;
        QTest::newRow("1 January of the year 1") << "01/01/0001" << 0.0;
        QTest::newRow("29 February 2000") << "02/29/2000" << Serial(2000, 2, 29);
        // Years outside 1900 to 9999 give a blank cell, down to year 0 and up to a year too large
        // for any integer.
        QTest::newRow("year 0") << "05/07/0000" << 0.0;
        QTest::newRow("31 December 9999") << "12/31/9999" << Serial(9999, 12, 31);
        QTest::newRow("year 10000") << "01/01/10000" << 0.0;
        QTest::newRow("huge year") << "01/01/99999999999999999999" << 0.0;
        QTest::newRow("letters") << "ab/cd/2025" << 0.0;
        // Markup characters in a date text give a blank cell and still leave the XML readable.
        QTest::newRow("markup") << "<b>/&/\"" << 0.0;
    }

    void dateCell()
    {
        QFETCH(QString, text);
        QFETCH(double, serial);
        store({Item("t", text)});
        write(QString());
        const XlsxReader book(target());
        QCOMPARE(book.errors, QStringList());
        const XlsxReader::Cell cell = book.cells.value("G2");
        // G2 exists even when blank, so its date style can be checked in every case.
        QVERIFY(book.cells.contains("G2"));
        QCOMPARE(cell.hasValue, serial != 0);
        if (serial != 0)
            QCOMPARE(cell.value.toDouble(), serial);
        QCOMPARE(book.StyleOf("G2").numberFormat, QStringLiteral("mm/dd/yyyy"));
    }

    void codesOutsideTheTables_giveEmptyCells()
    {
        auto note = Item("t");
        // Category 8 and stage 3 lie outside the label tables, so their cells are empty but keep
        // the body border.
        note->Category = 8;
        note->Stage = 3;
        store({note});
        write(QString());
        const XlsxReader book(target());
        for (const QString& name : QStringList{"B2", "E2"}) {
            QVERIFY(book.cells.contains(name));
            QCOMPARE(book.cells.value(name).value, QString());
            QCOMPARE(book.StyleOf(name).borders, QStringList(4, "thin"));
        }
    }

    void noRows_givesTheHeaderRowOnly()
    {
        store({});
        QCOMPARE(write("N"), QStringList());
        const XlsxReader book(target());
        // The ten headers plus the name cell L1 for the name 'N'.
        QCOMPARE(book.cells.keys().size(), Headers.size() + 1);
    }

    void writeTwice_replacesTheWorkbook()
    {
        store({Item("first")});
        write("R");
        store({Item("second")});
        write("R");
        QCOMPARE(XlsxReader(target()).cells.value("C2").value, QStringLiteral("second"));
        // Only the workbook remains; the second write leaves no scratch or backup file beside it.
        QCOMPARE(FilesIn(folder()), QStringList{"ProgressReport.xlsx"});
    }

    void workbook_getsTheUsualPermissions()
    {
        ::umask(022);
        store({Item("t")});
        write("R");
        const auto usual = QFile::permissions(target());
        QVERIFY(usual & QFile::WriteOwner);
        QVERIFY(usual & QFile::ReadOther); // not a private scratch file's 0600
        // Permissions set on the existing file survive its replacement. The User bits are masked
        // out because they describe the current user's access rather than the stored mode.
        const auto kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(target(), kept));
        write("R");
        QCOMPARE(QFile::permissions(target()) & ~(QFile::ReadUser | QFile::WriteUser), kept);
    }

    // clang-format off
    void writeFailure_keepsTheOldFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("sizeLimit"); // 0: none
        QTest::addColumn<int>("items");
        QTest::addColumn<QString>("reason");
        QTest::newRow("workbook does not fit") << "ProgressReport.xlsx" << qint64(3000) << 1 << "";
        // Scratch files hold the plain XML, many times the zipped size.
        QTest::newRow("scratch files do not fit") << "ProgressReport.xlsx" << qint64(100000) << 3000
                                                  << "came out incomplete (xl/worksheets/sheet1.xml)";
        // A missing parent folder fails with the system's message, while a folder at the target
        // path is refused by name.
        QTest::newRow("missing folder") << "missing/ProgressReport.xlsx" << qint64(0) << 1
                                        << "No such file or directory";
        QTest::newRow("a folder of that name") << "folder.xlsx" << qint64(0) << 1 << "folder.xlsx is not a regular file";
    }
    // clang-format on

    void writeFailure_keepsTheOldFile()
    {
        QFETCH(QString, path);
        QFETCH(qint64, sizeLimit);
        QFETCH(int, items);
        QFETCH(QString, reason);
        // The old file is written first so that WriteFailing can compare the target with it after
        // each failure.
        WriteBytes(target(), "an old workbook");
        // folder.xlsx is made a non-empty directory, so a file cannot simply take its place.
        QVERIFY(QDir(folder()).mkpath("folder.xlsx/inside"));
        NoteList notes;
        for (int i = 0; i < items; ++i)
            notes << Item(QStringLiteral("item %1").arg(i), "01/02/2025");
        store(notes);
        // Rows are read outside the lambda, so reading the database is not part of the failing
        // write.
        const QList<ReportRow> written = rows();
        WriteFailing([&] { return WriteSpreadsheetReport(folder() + '/' + path, "R", written); }, sizeLimit, reason,
                     target());
    }

    void unfitTexts_areChangedAndNamed()
    {
        // 32767 characters followed by 'cut' make 32770, so the last three are cut.
        const QString longText = QString(32767, u'é') + QStringLiteral("cut");
        auto first = Item(longText);
        // NUL and U+FFFF are removed, leaving 'abc'.
        first->Details = QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0xFFFF) + QStringLiteral("c");
        // Text shaped like an _xHHHH_ escape, and control characters 0x01 and 0x1F, come back
        // unchanged and are not named.
        auto second = Item(QStringLiteral("_x0041_ stays, \x01 and \x1f too"));
        second->Priority = 1;
        second->Details = QString(40000, u'd');
        store({first, second});
        QCOMPARE(
            write(QString(33000, u'n')),
            QStringList({"L1: text cut to 32767 characters", "C2: text cut to 32767 characters",
                         "D2: characters removed that a workbook cannot hold", "D3: text cut to 32767 characters"}));
        const XlsxReader book(target());
        QCOMPARE(book.errors, QStringList());
        QCOMPARE(book.cells.value("L1").value, "Name = " + QString(32767 - 7, u'n'));
        QCOMPARE(book.cells.value("C2").value, QString(32767, u'é'));
        QCOMPARE(book.cells.value("D2").value, QStringLiteral("abc"));
        QCOMPARE(book.cells.value("C3").value, QStringLiteral("_x0041_ stays, \x01 and \x1f too"));
        QCOMPARE(book.cells.value("D3").value, QString(32767, u'd'));
    }

    void unfitTexts_manyAreAllNamed()
    {
        NoteList notes;
        // Twelve rows, each with a NUL in its title, show that every changed cell, C2 to C13, is
        // named.
        for (int i = 0; i < 12; ++i)
            notes << Item(QStringLiteral("nul") + QChar(0));
        store(notes);
        QStringList named;
        for (int row = 2; row <= 13; ++row)
            named << QStringLiteral("C%1: characters removed that a workbook cannot hold").arg(row);
        QCOMPARE(write(QString()), named);
    }
};

PELLOMIR_CORE_TEST_MAIN(tst_spreadsheet_report)
#include "tst_spreadsheet_report.moc"
