/*
 * Builds each expected HTML page by hand from Head, Card and Tail, has WriteHtmlReport write the
 * stored notes to ProgressReport.html in the test folder, and compares the file's text with it.
 * The same bytes must also come from HtmlReportPage. Other tests cover characters outside ASCII, a
 * second write over the first, failed writes that should leave an older file in place, and
 * EncodeHTML on its own. Test notes come from Make, whose Item defaults yield the card header
 * "Pri: 0 | Cat: Task | Title: Plan" and PlainFooter.
 */
#include "reports/HtmlReport.h"
#include "support/StoreFixtures.h"
#include "support/TestMain.h"
#include "support/WriterTest.h"

#include <QDir>
#include <QTest>

using namespace TestSupport;

namespace {

// Fields a row leaves unset keep these defaults; in the pages, category 1 shows as Task and stage
// 1 as In Progress.
struct Item {
    qint64 priority = 0;
    qint64 category = 1;
    QString title = QStringLiteral("Plan");
    QString details = QStringLiteral("Write it");
    qint64 stage = 1;
    qint64 progress = 40;
    QString entry = QStringLiteral("05/07/2025");
    QString due = QStringLiteral("06/01/2025");
    QString started = QStringLiteral("05/08/2025");
    // Left empty, so the default footer ends with "Completed: " and nothing after it.
    QString completion;
};

NotePtr Make(const Item& item)
{
    // Designated initialisers must follow Note's declaration order, which is why the order differs
    // from Item's; members not named keep their own defaults.
    auto note = std::make_shared<Note>();
    *note = {.Category = item.category,
             .Details = item.details,
             .Title = item.title,
             .Priority = item.priority,
             .Stage = item.stage,
             .EntryDate = item.entry,
             .Progress = item.progress,
             .DueDate = item.due,
             .CompletionDate = item.completion,
             .StartedDate = item.started};
    return note;
}

QString Head(const QString& title)
{
    // Every %1 is replaced, so the name appears in both the title and the h1, and an empty name
    // leaves " Progress Report".
    return QStringLiteral("<!DOCTYPE html>\n"
                          "<html lang=\"en\">\n"
                          "<head>\n"
                          "  <meta charset=\"UTF-8\">\n"
                          "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
                          "  <title>%1 Progress Report</title>\n"
                          "  <style>\n"
                          "    body { font-family: sans-serif; margin: 20px; }\n"
                          "    .card { border-bottom: 1px solid #ccc; padding: 10px 0; }\n"
                          "    .card-header { font-weight: bold; }\n"
                          "    .card-details { margin: 5px 0; }\n"
                          "    .card-footer { font-size: 0.9em; color: #555; }\n"
                          "  </style>\n"
                          "</head>\n"
                          "<body>\n"
                          "  <h1>%1 Progress Report</h1>\n"
                          "  <hr>\n")
        .arg(title);
}

const QString Tail = QStringLiteral("</body>\n</html>\n");

QString Card(const QString& header, const QString& details, const QString& footer)
{
    // The three-argument arg substitutes in one pass, so a percent sign in a footer such as
    // "Progress: 40%" is not taken for a placeholder.
    return QStringLiteral("  <div class=\"card\">\n"
                          "    <div class=\"card-header\">%1</div>\n"
                          "    <div class=\"card-details\">%2</div>\n"
                          "    <div class=\"card-footer\">%3</div>\n"
                          "  </div>\n")
        .arg(header, details, footer);
}

// Other rows derive their footers from this one with replace, for example turning "In Progress"
// into "Done" for stage 2.
const QString PlainFooter =
    QStringLiteral("Stage: In Progress | Progress: 40% | Entry: 05/07/2025 | Due: 06/01/2025<br>Started: 05/08/2025 "
                   "| Completed: ");

}

// The HTML page, read back whole.
class tst_html_report : public WriterTest {
    Q_OBJECT

    QString target() const { return folder() + QStringLiteral("/ProgressReport.html"); }

    void write(const QString& name)
    {
        const auto written = WriteHtmlReport(target(), name, rows());
        // The error is read only when the write failed.
        QVERIFY2(written, written ? "" : qPrintable(written.error().message));
    }

private slots:
    void init() { Reset(); }

    // clang-format off
    void page_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<NoteList>("notes");
        QTest::addColumn<QString>("expected");

        // With no notes the page is only Head and Tail, with no card.
        QTest::newRow("no rows") << "Weekly" << NoteList() << Head("Weekly") + Tail;
        QTest::newRow("empty name") << "" << NoteList{Make({})}
                                    << Head("") + Card("Pri: 0 | Cat: Task | Title: Plan", "Write it", PlainFooter)
                                           + Tail;
        const QString marked = QStringLiteral("Q&A <b> \"x\" 'y' &amp;");
        // &, <, > and " become entities, the apostrophe stays, and an existing "&amp;" is encoded
        // again into "&amp;amp;".
        const QString encoded = QStringLiteral("Q&amp;A &lt;b&gt; &quot;x&quot; 'y' &amp;amp;");
        QTest::newRow("markup in name, title, details")
            << marked << NoteList{Make({.title = marked, .details = marked})}
            << Head(encoded) + Card("Pri: 0 | Cat: Task | Title: " + encoded, encoded, PlainFooter) + Tail;
        // Each \n becomes <br> in place while \r stays, so "\r\n" gives "\r<br>" and a lone \r
        // gives no break.
        QTest::newRow("line endings") << "R" << NoteList{Make({.details = "one\r\ntwo\rthree\nfour\n\nfive\n"})}
                                      << Head("R")
                                             + Card("Pri: 0 | Cat: Task | Title: Plan",
                                                    "one\r<br>two\rthree<br>four<br><br>five<br>", PlainFooter)
                                             + Tail;
        // The ampersand is still encoded when a line ending follows it, with the break after it.
        QTest::newRow("ampersand before a line ending")
            << "R" << NoteList{Make({.priority = 1, .details = "fish &\r\n"}), Make({.priority = 2, .details = "chips &\n"})}
            << Head("R") + Card("Pri: 1 | Cat: Task | Title: Plan", "fish &amp;\r<br>", PlainFooter)
                   + Card("Pri: 2 | Cat: Task | Title: Plan", "chips &amp;<br>", PlainFooter) + Tail;
        // Category 9 or -1 leaves Cat empty and stage 7 or -1 shows Unknown, while category 4 is
        // Project and stage 2 is Done.
        QTest::newRow("codes outside the tables")
            << "R"
            << NoteList{Make({.priority = 1, .category = 9, .stage = 7}),
                        Make({.priority = 2, .category = -1, .stage = -1}),
                        Make({.priority = 3, .category = 4, .stage = 2})}
            << Head("R") + Card("Pri: 1 | Cat:  | Title: Plan", "Write it", QString(PlainFooter).replace("In Progress", "Unknown"))
                   + Card("Pri: 2 | Cat:  | Title: Plan", "Write it", QString(PlainFooter).replace("In Progress", "Unknown"))
                   + Card("Pri: 3 | Cat: Project | Title: Plan", "Write it", QString(PlainFooter).replace("In Progress", "Done"))
                   + Tail;
        // Priority and progress are printed as given, negatives and 100 alike; category 0 is Idea,
        // 3 is Note and stage 0 is Waiting.
        QTest::newRow("numbers") << "R"
                                 << NoteList{Make({.priority = -3, .category = 0, .stage = 0, .progress = 100}),
                                             Make({.priority = 12, .category = 3, .stage = 0, .progress = -5})}
                                 << Head("R")
                                        + Card("Pri: -3 | Cat: Idea | Title: Plan", "Write it",
                                               QString(PlainFooter).replace("In Progress | Progress: 40%",
                                                                            "Waiting | Progress: 100%"))
                                        + Card("Pri: 12 | Cat: Note | Title: Plan", "Write it",
                                               QString(PlainFooter).replace("In Progress | Progress: 40%",
                                                                            "Waiting | Progress: -5%"))
                                        + Tail;
        // Dates are escaped the same way as the title and details.
        QTest::newRow("dates holding markup")
            << "R"
            << NoteList{Make({.entry = "<script>alert(\"x\")</script>", .due = "a&b", .started = "'q'", .completion = ">"})}
            << Head("R")
                   + Card("Pri: 0 | Cat: Task | Title: Plan", "Write it",
                          "Stage: In Progress | Progress: 40% | Entry: &lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; "
                          "| Due: a&amp;b<br>Started: 'q' | Completed: &gt;")
                   + Tail;
        // Empty texts leave each label with nothing after it.
        QTest::newRow("empty texts") << "R" << NoteList{Make({.title = "", .details = "", .entry = "", .due = "", .started = ""})}
                                     << Head("R")
                                            + Card("Pri: 0 | Cat: Task | Title: ", "",
                                                   "Stage: In Progress | Progress: 40% | Entry:  | Due: <br>Started:  "
                                                   "| Completed: ")
                                            + Tail;
    }
    // clang-format on

    void page()
    {
        QFETCH(QString, name);
        QFETCH(NoteList, notes);
        QFETCH(QString, expected);
        store(notes);
        write(name);
        const QByteArray written = ReadBytes(target());
        QCOMPARE(QString::fromUtf8(written), expected);
        // The file must hold exactly what HtmlReportPage builds, byte for byte.
        QCOMPARE(HtmlReportPage(name, rows()), written);
        if (notes.isEmpty())
            QCOMPARE(written.count('\n'), 19);
    }

    void page_keepsOtherScriptsAndCharacters()
    {
        // Accented letters, a check mark, an emoji outside the Basic Multilingual Plane and a tab
        // must all come through UTF-8 unchanged.
        const QString text = QStringLiteral("ünïcödé ✓ 😀 \t tab");
        store({Make({.title = text, .details = text})});
        write(text);
        const QString written = QString::fromUtf8(ReadBytes(target()));
        // Four places: the title, the h1, the card's Title field and its details.
        QCOMPARE(written.count(text), 4);
    }

    void writeTwice_replacesThePage()
    {
        store(MakeNotes(3));
        write("First");
        const QByteArray first = ReadBytes(target());
        store({Make({})});
        write("Second");
        QCOMPARE(QString::fromUtf8(ReadBytes(target())),
                 Head("Second") + Card("Pri: 0 | Cat: Task | Title: Plan", "Write it", PlainFooter) + Tail);
        // Checking only after the second write shows the first had written a real page that the
        // second then replaced.
        QVERIFY(first.contains("First"));
        // No file other than the page is left in the folder after two writes.
        QCOMPARE(FilesIn(folder()), QStringList{"ProgressReport.html"});
    }

    // clang-format off
    void writeFailure_keepsTheOldFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("sizeLimit"); // 0: none
        QTest::addColumn<QString>("reason");
        // The 200-byte limit is far below what twenty notes need, so the write runs out of room
        // partway.
        QTest::newRow("disk full") << "ProgressReport.html" << qint64(200) << "File too large";
        QTest::newRow("missing folder") << "missing/ProgressReport.html" << qint64(0) << "No such file or directory";
        // The directory made below sits at this path, so the write meets a folder, not a file.
        QTest::newRow("a folder of that name") << "folder.html" << qint64(0) << "folder.html is not a regular file";
    }
    // clang-format on

    void writeFailure_keepsTheOldFile()
    {
        QFETCH(QString, path);
        QFETCH(qint64, sizeLimit);
        QFETCH(QString, reason);
        // An old page is put in place first so that the case can check it is still there after the
        // failed write.
        WriteBytes(target(), "<p>the old page</p>\r\n");
        // Made in every row, though only the third row writes to it.
        QVERIFY(QDir(folder()).mkdir("folder.html"));
        store(MakeNotes(20));
        // The rows are taken once here, so the callable only writes.
        const QList<ReportRow> written = rows();
        // The write is passed as a callable together with the size limit, the expected reason and
        // target(), the file whose old page should remain.
        WriteFailing([&] { return WriteHtmlReport(folder() + '/' + path, "R", written); }, sizeLimit, reason, target());
    }

    // clang-format off
    void encodeHTML_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "";
        // Already-encoded text is encoded again, so "&lt;" becomes "&amp;lt;".
        QTest::newRow("entities once") << "&lt; & <>\"" << "&amp;lt; &amp; &lt;&gt;&quot;";
        // EncodeHTML leaves apostrophes and line endings alone, so the <br> tags in the pages are
        // not its work.
        QTest::newRow("apostrophe and line endings stay") << "it's\r\n\n\r" << "it's\r\n\n\r";
    }
    // clang-format on

    void encodeHTML()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(EncodeHTML(text), expected);
    }
};

PELLOMIR_CORE_TEST_MAIN(tst_html_report)
#include "tst_html_report.moc"
