/*
 * Runs the report menu items of a main window fixture. It checks that each item stores its
 * category's query in window->sql before the report command runs, and that the resulting print,
 * PDF, HTML and spreadsheet output holds only that category under the name field's text. The
 * dialogs are scripted: file answers and printer answers are queued before an action is triggered.
 * Messages, file requests, print dialog counts and opened URLs are then compared. init calls
 * Reset() from the fixture, and cleanup deletes any preview window a PDF command opened.
 */
#include "core/NoteStore.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/NotesWindow.h"
#include "preview/window_PDFView.h"
#include "reports/ReportQuery.h"
#include "support/AppTestMain.h"
#include "support/PdfReader.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreFixtures.h"
#include "widgets/TextField.h"

#include <QAction>
#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

namespace {

// One item of each category, titled by its category's name.
void StoreOneOfEachCategory()
{
    // Each note's category is its position, from 0 for Idea to 4 for Project, matching the
    // selectors in command_choosesItsCategory_data. Titles are "IdeaItem", "TaskItem" and so on.
    NoteList notes;
    for (const char* name : {"Idea", "Task", "Reminder", "Note", "Project"}) {
        auto note = std::make_shared<Note>();
        note->Title = QLatin1String(name) + QLatin1String("Item");
        note->Category = notes.size();
        notes.append(note);
    }
    // The database is rewritten to hold exactly these five notes.
    QVERIFY(NoteStore::Rewrite(TestSupport::DatabasePath(), notes));
}

QStringList ItemTitles(const QString& pdf)
{
    // Only text ending in "Item" is kept, which drops the header and labels, so the result lists
    // the item titles in page order.
    QStringList titles;
    for (const TestSupport::PdfPage& page : TestSupport::ReadPdf(pdf))
        for (const QString& text : page.Texts())
            if (text.endsWith(QLatin1String("Item")))
                titles << text;
    return titles;
}

}

// Every report command stores the query of its category before its writer runs.
class tst_report_commands : public QObject, MainWindowFixture {
    Q_OBJECT

    QString target(const char* name) const { return out.filePath(QString::fromLatin1(name)); }

    // Chooses a menu item with the save dialog answered by `path`.
    void choose(const char* item, const QString& path)
    {
        // The answer is set before the trigger because the command asks for the save dialog while
        // it runs.
        dialogs->fileAnswers = {path};
        QAction* action = window->MenuItem(QString::fromLatin1(item));
        // A missing or disabled action fails the test here rather than crashing on trigger.
        QVERIFY(action && action->isEnabled());
        action->trigger();
    }

private slots:
    void init() { Reset(); }

    void cleanup() { delete window_PDFView::Existing(); }

    // clang-format off
    void command_choosesItsCategory_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<qint64>("selector");
        // Each pair holds the prefix of the All, Ideas, Tasks and Reminders items, then the
        // different prefix used by the Notes and Projects items.
        const char* kinds[][2] = {{"PrintReport", "PrintReport"},
                                  {"ExporttoExcel", "ExportReporttoExcel"},
                                  {"ExporttoHTML", "ExportReporttoHTML"},
                                  {"ExporttoPDF", "ExportReporttoPDF"}};
        for (const auto& kind : kinds) {
            const QString first = QString::fromLatin1(kind[0]);
            const QString late = QString::fromLatin1(kind[1]);
            // "All" selects 5, and the single categories select 0 to 2. For example,
            // "ExporttoPDFTasksOnly" selects 1. The two rows below add 3 and 4, giving six rows
            // per family and 24 rows in all.
            for (const auto& [suffix, selector] : {std::pair{"All", 5}, {"IdeasOnly", 0}, {"TasksOnly", 1},
                                                   {"RemindersOnly", 2}}) {
                const QString name = first + QLatin1String(suffix);
                QTest::newRow(qPrintable(name)) << name << qint64(selector);
            }
            QTest::newRow(qPrintable(late + "NotesOnly")) << late + "NotesOnly" << qint64(3);
            QTest::newRow(qPrintable(late + "ProjectsOnly")) << late + "ProjectsOnly" << qint64(4);
        }
    }
    // clang-format on

    void command_choosesItsCategory()
    {
        QFETCH(QString, item);
        QFETCH(qint64, selector);
        QAction* action = window->MenuItem(item);
        QVERIFY2(action, qPrintable(item));
        // The query is cleared first, so an equal query afterwards can only have come from this
        // trigger.
        window->sql.clear();
        action->trigger();
        // ReportQueryText returns something that must be dereferenced, and the test reads it as
        // the stored query text for the selector.
        QCOMPARE(window->sql, *ReportQueryText(selector));
    }

    void sqlStatement_outOfRangeKeepsTheQuery_data()
    {
        QTest::addColumn<qint64>("type");
        QTest::newRow("6") << qint64(6);
        QTest::newRow("-1") << qint64(-1);
    }

    void sqlStatement_outOfRangeKeepsTheQuery()
    {
        QFETCH(qint64, type);
        QVERIFY(window->sql.isEmpty());
        // A valid type sets the query first, so the out-of-range call has a known query to leave
        // unchanged.
        window->SqlStatement(2);
        window->SqlStatement(type);
        // Types 6 and -1 fall outside 0 to 5, and the query for type 2 stays.
        QCOMPARE(window->sql, *ReportQueryText(2));
    }

    void htmlSubmenuItem_keepsTheLastQuery()
    {
        // No printer answer is queued, so this print is cancelled, but the Ideas query (selector
        // 0) stays stored.
        window->MenuItem(QStringLiteral("PrintReportIdeasOnly"))->trigger();
        window->MenuItem(QStringLiteral("FileExporttoHTML"))->trigger();
        QCOMPARE(window->sql, *ReportQueryText(0));
        // The item ran the HTML command: its save dialog was asked for.
        QCOMPARE(dialogs->fileRequests.size(), 1);
        QCOMPARE(dialogs->fileRequests.first().suggestedName, QStringLiteral("ProgressReport.html"));
    }

    // The report name is the name field's text as it stands, not trimmed.
    void pdfCommand_writesItsCategoryUnderTheNameAndShowsIt()
    {
        // The trailing space in "Team " is kept, so the header reads "Team  Progress Report" with
        // two spaces.
        StoreOneOfEachCategory();
        window->txtName()->setText(QStringLiteral("Team "));
        dialogs->fileAnswers = {out.filePath("report.pdf")};
        window->MenuItem(QStringLiteral("ExportReporttoPDFProjectsOnly"))->trigger();
        QCOMPARE(dialogs->messages, QStringList());
        // Of the five notes, only the Project item is printed.
        QCOMPARE(ItemTitles(out.filePath("report.pdf")), QStringList({"ProjectItem"}));
        const TestSupport::PdfPage page = TestSupport::ReadPdf(out.filePath("report.pdf")).first();
        // "Progress" must start at 36 plus the bold width of "Team  ", within 0.02. That only
        // holds if the name kept its trailing space.
        QVERIFY(std::abs(page.Word("Progress").Left() - 36 - TestSupport::BoldWidth("Team  ")) < 0.02);
        QVERIFY(window_PDFView::Existing());
        QVERIFY(window_PDFView::Existing()->isVisible());
    }

    void printCommand_printsItsCategoryUnderTheName()
    {
        StoreOneOfEachCategory();
        window->txtName()->setText(QStringLiteral("Team"));
        dialogs->printerAnswers.push_back(ScriptedDialogs::PdfPrinter(out.filePath("printout.pdf")));
        window->MenuItem(QStringLiteral("PrintReportNotesOnly"))->trigger();
        QCOMPARE(dialogs->printDialogs, 1);
        QCOMPARE(dialogs->messages, QStringList());
        QCOMPARE(ItemTitles(out.filePath("printout.pdf")), QStringList({"NoteItem"}));
        // The printout carries the name field's text.
        QVERIFY(TestSupport::ReadPdf(out.filePath("printout.pdf")).first().Texts().contains("Team"));
    }

    // A told failure or a cancelled dialog ends the command and nothing else.
    void reportCommands_endAfterCancelOrFailure()
    {
        // With the database removed, the print fails before its dialog, which gives the only
        // message. The PDF export then asks for its file once, gets no answer, and stops silently.
        QFile::remove(TestSupport::DatabasePath());
        window->MenuItem(QStringLiteral("PrintReportAll"))->trigger();
        window->MenuItem(QStringLiteral("ExporttoPDFAll"))->trigger();
        QCOMPARE(dialogs->messages, QStringList({"DB connect error: unable to open database file"}));
        QCOMPARE(dialogs->printDialogs, 0);
        QCOMPARE(dialogs->fileRequests.size(), 1);
    }

    // No report has run yet, so the stored query is empty. The HTML command runs it and reports
    // "Query failed: " with no reason, and it opens nothing and writes nothing.
    void htmlSubmenuItem_beforeAnyReportRunsTheEmptyQuery()
    {
        QVERIFY(NoteStore::Rewrite(DatabasePath(), MakeNotes(3)));
        choose("FileExporttoHTML", target("ProgressReport.html"));
        QCOMPARE(dialogs->fileRequests.size(), 1);
        QCOMPARE(dialogs->fileRequests.first().suggestedName, QStringLiteral("ProgressReport.html"));
        QCOMPARE(dialogs->messages, QStringList{"Query failed: "});
        QVERIFY(dialogs->openedUrls.isEmpty());
        QCOMPARE(FilesIn(out.path()), QStringList());
    }

    void htmlCommand_writesItsCategoryUnderTheName()
    {
        QVERIFY(NoteStore::Rewrite(DatabasePath(), MakeNotes(10)));
        // The leading and trailing spaces are kept and the ampersand is escaped in the title.
        window->txtName()->setText(QStringLiteral(" Q&A "));
        choose("ExportReporttoHTMLProjectsOnly", target("projects.html"));
        QVERIFY(dialogs->messages.isEmpty());
        QCOMPARE(dialogs->openedUrls, QList<QUrl>{QUrl::fromLocalFile(target("projects.html"))});
        const QString page = QString::fromUtf8(ReadBytes(target("projects.html")));
        QVERIFY(page.contains("<title> Q&amp;A  Progress Report</title>"));
        // Of the ten notes, exactly two rows appear, and both are Project rows.
        QCOMPARE(page.count("Cat: "), 2);
        QCOMPARE(page.count("Cat: Project | "), 2);
    }

    void spreadsheetCommand_namesTheFileOrTheMissingDatabase()
    {
        // Unlike the PDF and print commands, the spreadsheet command names the missing database
        // before any save dialog is requested.
        QFile::remove(DatabasePath());
        choose("ExporttoExcelAll", target("ProgressReport.xlsx"));
        QCOMPARE(dialogs->messages, QStringList{"Database file was not found  " + DatabasePath()});
        QVERIFY(dialogs->fileRequests.isEmpty());

        dialogs->messages.clear();
        QVERIFY(NoteStore::Rewrite(DatabasePath(), MakeNotes(2)));
        choose("ExportReporttoExcelNotesOnly", target("ProgressReport.xlsx"));
        // On success the message names the written file after two spaces, and only that file
        // appears in the output folder.
        QCOMPARE(dialogs->messages, QStringList{"Export complete  " + target("ProgressReport.xlsx")});
        QCOMPARE(FilesIn(out.path()), QStringList{"ProgressReport.xlsx"});
    }
};

PELLOMIR_TEST_MAIN(tst_report_commands)
#include "tst_report_commands.moc"
