/*
 * Qt Test cases for the menu bar that MainMenuBar::Instance() returns and NotesWindow uses: which
 * top menus exist and which are visible, the names, captions and order of the items in each menu
 * and report submenu, shortcuts, and lookups by exact name. They also cover how MenuHandlers
 * passes a triggered action to a handler bound by name without regard to case. The entries helper
 * flattens a menu into "objectName=caption" strings so a whole menu is checked with one
 * comparison. init() runs before each test, discarding the main window and installing scripted
 * dialogs.
 */
#include "app/App.h"
#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MenuHandlers.h"
#include "mainwindow/NotesWindow.h"
#include "support/AppTestMain.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QMenu>
#include <QTest>

class tst_main_menu_bar : public QObject {
    Q_OBJECT

    static MainMenuBar* bar() { return MainMenuBar::Instance(); }

    // Name and caption of each entry of a menu, in display order.
    static QStringList entries(const QString& menu)
    {
        QStringList shown;
        // Menu() is given either a top menu's name such as "FileMenu" or the name of an item that
        // owns a submenu such as "FilePrintReport", as the data rows below pass both; a separator
        // named FileSeparator1 comes out as "FileSeparator1=-".
        for (QAction* action : bar()->Menu(menu)->actions())
            shown << action->objectName() + "=" + (action->isSeparator() ? "-" : action->text());
        return shown;
    }

private slots:
    // Each test starts without a main window, so a test that needs one creates it through
    // NotesWindow::Instance().
    void init()
    {
        TestSupport::DiscardMainWindow();
        ScriptedDialogs::Install();
    }

    void bar_showsFileAndHelpOnly()
    {
        NotesWindow* window = NotesWindow::Instance();
        // The window's menu bar is the same object as the bar instance, and repeated Instance()
        // calls hand back one object.
        QCOMPARE(window->menuBar(), bar());
        QCOMPARE(MainMenuBar::Instance(), MainMenuBar::Instance());
        QStringList visible, all;
        // Each top-level action stands for a menu; Edit is built and kept in order between File
        // and Help, but it is hidden.
        for (QAction* menu : bar()->actions()) {
            all << menu->text();
            if (menu->isVisible())
                visible << menu->text();
        }
        QCOMPARE(all, (QStringList{"&File", "&Edit", "&Help"}));
        QCOMPARE(visible, (QStringList{"&File", "&Help"}));
    }

    // clang-format off
    void menus_itemsInOrder_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("items");
        // Captions are compared as text() returns them, so mnemonic markers such as "&" in "E&xit"
        // must match. The names mix "To" and "to" ("FileExportToExcel" against
        // "FileExporttoHTML"), and lookups are exact, so the spellings here must stay as the bar
        // has them.
        QTest::newRow("File") << "FileMenu"
                              << QStringList{"FilePrintReport=Print Report", "FileSeparator1=-",
                                             "FileExportToExcel=Export Report to Excel",
                                             "FileExporttoHTML=Export Report to HTML",
                                             "FileExporttoPDF=Export Report to PDF", "FileSeparator2=-",
                                             "FileBackupData=Backup Data", "FileRestoreData=Restore Data",
                                             "FileSeparator3=-", "FileQuit=E&xit"};
        QTest::newRow("Edit") << "EditMenu"
                              << QStringList{"EditUndo=&Undo", "EditSeparator1=-", "EditCut=Cu&t", "EditCopy=&Copy",
                                             "EditPaste=&Paste", "EditClear=&Delete", "EditSeparator2=-",
                                             "EditSelectAll=Select &All"};
        QTest::newRow("Help") << "HelpMenu"
                              << QStringList{"HelpAbout=About", "HelpLicenseAgreement=License Agreement"};
        // Builds the six report-scope entries shared by the four submenus; only the names differ,
        // e.g. report("PrintReportAll", ...) starts with "PrintReportAll=All". In the Excel, HTML
        // and PDF rows the Notes and Projects names carry an extra "Report" that the other four
        // names lack.
        auto report = [](const QString& all, const QString& ideas, const QString& tasks, const QString& reminders,
                         const QString& notes, const QString& projects) {
            return QStringList{all + "=All", ideas + "=Ideas Only", tasks + "=Tasks Only",
                               reminders + "=Reminders Only", notes + "=Notes Only", projects + "=Projects Only"};
        };
        QTest::newRow("Print") << "FilePrintReport"
                               << report("PrintReportAll", "PrintReportIdeasOnly", "PrintReportTasksOnly",
                                         "PrintReportRemindersOnly", "PrintReportNotesOnly",
                                         "PrintReportProjectsOnly");
        QTest::newRow("Excel") << "FileExportToExcel"
                               << report("ExporttoExcelAll", "ExporttoExcelIdeasOnly", "ExporttoExcelTasksOnly",
                                         "ExporttoExcelRemindersOnly", "ExportReporttoExcelNotesOnly",
                                         "ExportReporttoExcelProjectsOnly");
        QTest::newRow("HTML") << "FileExporttoHTML"
                              << report("ExporttoHTMLAll", "ExporttoHTMLIdeasOnly", "ExporttoHTMLTasksOnly",
                                        "ExporttoHTMLRemindersOnly", "ExportReporttoHTMLNotesOnly",
                                        "ExportReporttoHTMLProjectsOnly");
        QTest::newRow("PDF") << "FileExporttoPDF"
                             << report("ExporttoPDFAll", "ExporttoPDFIdeasOnly", "ExporttoPDFTasksOnly",
                                       "ExporttoPDFRemindersOnly", "ExportReporttoPDFNotesOnly",
                                       "ExportReporttoPDFProjectsOnly");
    }
    // clang-format on

    void menus_itemsInOrder()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        QCOMPARE(entries(menu), items);
        // Every entry of the menu, separators included, must be visible, unlike the hidden Edit
        // top menu.
        for (QAction* action : bar()->Menu(menu)->actions())
            QVERIFY2(action->isVisible(), qPrintable(action->objectName()));
    }

    void editItems_haveTheirShortcuts()
    {
        // An empty string gives an empty QKeySequence, so EditClear and FileQuit must have no
        // shortcut; Item() finds FileQuit by name even though it sits in the File menu.
        const QList<QPair<QString, QString>> expected{
            {"EditUndo", "Ctrl+Z"}, {"EditCut", "Ctrl+X"},       {"EditCopy", "Ctrl+C"}, {"EditPaste", "Ctrl+V"},
            {"EditClear", ""},      {"EditSelectAll", "Ctrl+A"}, {"FileQuit", ""}};
        for (const auto& [name, keys] : expected)
            QCOMPARE(bar()->Item(name)->shortcut(), QKeySequence(keys));
    }

    void lookups_byNameAndIndex()
    {
        // With a second argument of 1 the Excel item is found, with 0 it is not, and the PDF item
        // is not found with 1.
        QAction* excel = bar()->Item("FileExportToExcel", 1);
        QVERIFY(excel);
        // The found action owns the submenu that Menu() returns under the same name.
        QCOMPARE(excel->menu(), bar()->Menu("FileExportToExcel"));
        QVERIFY(!bar()->Item("FileExportToExcel", 0));
        QVERIFY(!bar()->Item("FileExporttoPDF", 1));
        QVERIFY(!bar()->Item("fileexporttoexcel")); // lookups are exact
        NotesWindow* window = NotesWindow::Instance();
        QCOMPARE(window->FileExportToExcel(1), excel);
        // QuitRole lets Qt place Quit where the platform expects it, such as the application menu
        // on macOS.
        QCOMPARE(window->FileQuit()->menuRole(), QAction::QuitRole);
    }

    void opening_showsPrintReportAndFirstSeparator()
    {
        // The items are reachable through the bar before the window is opened again; opening it
        // must show Print Report and its separator even after they were hidden.
        QAction* print = bar()->Item("FilePrintReport");
        QAction* separator = bar()->Item("FileSeparator1");
        print->setVisible(false);
        separator->setVisible(false);
        NotesWindow::Instance();
        QVERIFY(print->isVisible());
        QVERIFY(separator->isVisible());
    }

    // clang-format off
    void handlers_boundByNameWithoutCase_data()
    {
        QTest::addColumn<QString>("boundAs");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("reached");
        // boundAs is the name given to Bind and item is the action dispatched; "printreportall"
        // still reaches PrintReportAll, while a handler for HelpAbout is not reached by
        // HelpLicenseAgreement.
        QTest::newRow("exact") << "HelpAbout" << "HelpAbout" << true;
        QTest::newRow("other case") << "FileExportToHTML" << "FileExporttoHTML" << true;
        QTest::newRow("lower case") << "printreportall" << "PrintReportAll" << true;
        QTest::newRow("another item") << "HelpAbout" << "HelpLicenseAgreement" << false;
    }
    // clang-format on

    void handlers_boundByNameWithoutCase()
    {
        QFETCH(QString, boundAs);
        QFETCH(QString, item);
        QFETCH(bool, reached);
        MenuHandlers handlers;
        int calls = 0;
        handlers.Bind(boundAs, [&] {
            ++calls;
            return true;
        });
        // Dispatch returns false when no bound handler matches, and then the handler must not have
        // run.
        QCOMPARE(handlers.Dispatch(bar()->Item(item)), reached);
        QCOMPARE(calls, reached ? 1 : 0);
    }

    void handlers_resultIsTheHandlers()
    {
        MenuHandlers handlers;
        int calls = 0;
        handlers.Bind("FileBackupData", [&] {
            ++calls;
            return false;
        });
        // Dispatch hands back the handler's own return value, so a handler that ran and returned
        // false still yields false.
        QCOMPARE(handlers.Dispatch(bar()->Item("FileBackupData")), false);
        QCOMPARE(calls, 1);
    }
};

PELLOMIR_TEST_MAIN(tst_main_menu_bar)
#include "tst_main_menu_bar.moc"
