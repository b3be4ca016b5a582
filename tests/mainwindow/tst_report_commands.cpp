#include "mainwindow/MainMenuBar.h"
#include "mainwindow/NotesWindow.h"
#include "reports/ReportQuery.h"
#include "support/AppTestMain.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QTest>

// Every report command stores the query of its category before its writer runs.
class tst_report_commands : public QObject {
    Q_OBJECT

    NotesWindow* window = nullptr;

private slots:
    void init()
    {
        TestSupport::DiscardMainWindow();
        ScriptedDialogs::Install();
        window = NotesWindow::Instance();
    }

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
};

PELLOMIR_TEST_MAIN(tst_report_commands)
#include "tst_report_commands.moc"
