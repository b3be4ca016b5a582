#include "core/NoteStore.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/NotesWindow.h"
#include "reports/ReportQuery.h"
#include "reports/window_PDFView.h"
#include "support/AppTestMain.h"
#include "support/PdfReader.h"
#include "support/ScriptedDialogs.h"
#include "widgets/TextField.h"

#include <QAction>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One item of each category, titled by its category's name.
void storeOneOfEachCategory()
{
    NoteList notes;
    for (const char* name : {"Idea", "Task", "Reminder", "Note", "Project"}) {
        auto note = std::make_shared<Note>();
        note->Title = QLatin1String(name) + QLatin1String("Item");
        note->Category = notes.size();
        notes.append(note);
    }
    QVERIFY(!NoteStore::Rewrite(TestSupport::DatabasePath(), notes));
}

QStringList itemTitles(const QString& pdf)
{
    QStringList titles;
    for (const TestSupport::PdfPage& page : TestSupport::ReadPdf(pdf))
        for (const QString& text : page.Texts())
            if (text.endsWith(QLatin1String("Item")))
                titles << text;
    return titles;
}

}

// Every report command stores the query of its category before its writer runs.
class tst_report_commands : public QObject {
    Q_OBJECT

    NotesWindow* window = nullptr;
    ScriptedDialogs* dialogs = nullptr;
    QTemporaryDir output;

private slots:
    void init()
    {
        TestSupport::DiscardMainWindow();
        dialogs = &ScriptedDialogs::Install();
        window = NotesWindow::Instance();
    }

    void cleanup() { delete window_PDFView::Existing(); }

    void command_choosesItsCategory_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<qint64>("selector");
        const char* kinds[][2] = {{"PrintReport", "PrintReport"},
                                  {"ExporttoExcel", "ExportReporttoExcel"},
                                  {"ExporttoHTML", "ExportReporttoHTML"},
                                  {"ExporttoPDF", "ExportReporttoPDF"}};
        for (const auto& kind : kinds) {
            const QString first = QString::fromLatin1(kind[0]);
            const QString late = QString::fromLatin1(kind[1]);
            for (const auto& [suffix, selector] : {std::pair{"All", 5}, {"IdeasOnly", 0}, {"TasksOnly", 1},
                                                   {"RemindersOnly", 2}}) {
                const QString name = first + QLatin1String(suffix);
                QTest::newRow(qPrintable(name)) << name << qint64(selector);
            }
            QTest::newRow(qPrintable(late + "NotesOnly")) << late + "NotesOnly" << qint64(3);
            QTest::newRow(qPrintable(late + "ProjectsOnly")) << late + "ProjectsOnly" << qint64(4);
        }
    }

    void command_choosesItsCategory()
    {
        QFETCH(QString, item);
        QFETCH(qint64, selector);
        QAction* action = window->MenuItem(item);
        QVERIFY2(action, qPrintable(item));
        QVERIFY(window->Handlers().IsBound(item));
        window->sql.clear();
        action->trigger();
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
        window->SqlStatement(2);
        window->SqlStatement(type);
        QCOMPARE(window->sql, *ReportQueryText(2));
    }

    void htmlSubmenuItem_keepsTheLastQuery()
    {
        QVERIFY(window->Handlers().IsBound(QStringLiteral("FileExporttoHTML")));
        window->MenuItem(QStringLiteral("PrintReportIdeasOnly"))->trigger();
        window->MenuItem(QStringLiteral("FileExporttoHTML"))->trigger();
        QCOMPARE(window->sql, *ReportQueryText(0));
    }

    // The report name is the name field's text as it stands, not trimmed.
    void pdfCommand_writesItsCategoryUnderTheNameAndShowsIt()
    {
        storeOneOfEachCategory();
        window->txtName()->setText(QStringLiteral("Team "));
        dialogs->fileAnswers = {output.filePath("report.pdf")};
        QVERIFY(window->Handlers().Dispatch(window->MenuItem(QStringLiteral("ExportReporttoPDFProjectsOnly"))));
        QCOMPARE(dialogs->messages, QStringList());
        QCOMPARE(itemTitles(output.filePath("report.pdf")), QStringList({"ProjectItem"}));
        const TestSupport::PdfPage page = TestSupport::ReadPdf(output.filePath("report.pdf")).first();
        QVERIFY(std::abs(page.Word("Progress").Left() - 36 - TestSupport::BoldWidth("Team  ")) < 0.02);
        QVERIFY(window_PDFView::Existing());
        QVERIFY(window_PDFView::Existing()->isVisible());
    }

    void printCommand_printsItsCategoryUnderTheName()
    {
        storeOneOfEachCategory();
        window->txtName()->setText(QStringLiteral("Team"));
        dialogs->printerAnswers.push_back(ScriptedDialogs::PdfPrinter(output.filePath("printout.pdf")));
        QVERIFY(window->Handlers().Dispatch(window->MenuItem(QStringLiteral("PrintReportNotesOnly"))));
        QCOMPARE(dialogs->printDialogs, 1);
        QCOMPARE(dialogs->messages, QStringList());
        QCOMPARE(itemTitles(output.filePath("printout.pdf")), QStringList({"NoteItem"}));
        QVERIFY(TestSupport::ReadPdf(output.filePath("printout.pdf")).first().Texts().contains("Team"));
    }

    // A cancelled dialog or a told failure still counts as handled.
    void reportCommands_handledAfterCancelOrFailure()
    {
        QFile::remove(TestSupport::DatabasePath());
        QVERIFY(window->Handlers().Dispatch(window->MenuItem(QStringLiteral("PrintReportAll"))));
        QVERIFY(window->Handlers().Dispatch(window->MenuItem(QStringLiteral("ExporttoPDFAll"))));
        QCOMPARE(dialogs->messages, QStringList({"DB connect error: unable to open database file"}));
        QCOMPARE(dialogs->printDialogs, 0);
        QCOMPARE(dialogs->fileRequests.size(), 1);
    }
};

PELLOMIR_TEST_MAIN(tst_report_commands)
#include "tst_report_commands.moc"
