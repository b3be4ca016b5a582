/*
 * Checks that the Help menu's About and License items show their windows. Each test installs
 * scripted dialogs, discards any main window and starts the app again, then triggers menu items by
 * object name and inspects the top-level windows. The About box is kept and only hidden by its
 * button, while the licence window is deleted after OK. Cleanup therefore closes licence windows,
 * flushes deferred deletions, then hides any About box, so the next test starts with none of them
 * shown.
 */
#include "about/winAbout.h"
#include "about/winLicense.h"
#include "app/App.h"
#include "mainwindow/NotesWindow.h"
#include "support/AppTestMain.h"
#include "support/ScriptedDialogs.h"
#include "support/TopLevelWindows.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QTextEdit>

using namespace TestSupport;

class tst_help_commands : public QObject {
    Q_OBJECT

    NotesWindow* window = nullptr;

    // Chooses the menu item as the user does.
    void choose(const char* item) { window->MenuItem(QLatin1String(item))->trigger(); }

private slots:
    void init()
    {
        ScriptedDialogs::Install();
        DiscardMainWindow();
        App::Instance().Start();
        window = NotesWindow::Existing();
        QVERIFY(window);
    }

    void cleanup()
    {
        for (winLicense* licence : TopLevelWindows<winLicense>())
            licence->close();
        // Flushes pending deferred deletions so that any licence window whose close scheduled its
        // deletion is gone before the next test lists top-level windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (winAbout* box : TopLevelWindows<winAbout>())
            box->hide();
    }

    void items_showTheirWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("shown");
        QTest::newRow("about") << "HelpAbout"
                               << "winAbout";
        QTest::newRow("licence") << "HelpLicenseAgreement"
                                 << "winLicense";
    }

    void items_showTheirWindow()
    {
        QFETCH(QString, item);
        QFETCH(QString, shown);
        // A row passes when the window's object name is among the visible top-level widgets,
        // whatever else is also open.
        window->MenuItem(item)->trigger();
        QStringList visible;
        for (const QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible())
                visible << widget->objectName();
        }
        // On failure the message lists the object name of every visible top-level window.
        QVERIFY2(visible.contains(shown), qPrintable(visible.join(u' ')));
    }

    void about_twice_oneBoxOpenedOnce()
    {
        choose("HelpAbout");
        QCOMPARE(TopLevelWindows<winAbout>().size(), 1);
        winAbout* box = TopLevelWindows<winAbout>().first();
        QVERIFY(box->isVisible());
        QCOMPARE(box->lblProgramName()->text(), QString("tst_help_commands"));
        QCOMPARE(box->lblVersionNumber()->text(), QString("1.5.1"));
        QVERIFY(!box->isModal());
        QVERIFY(!QApplication::activeModalWidget());

        // A changed text shows whether Opening runs again.
        box->lblProgramName()->setText(QStringLiteral("kept"));
        choose("HelpAbout");
        QCOMPARE(TopLevelWindows<winAbout>(), QList<winAbout*>({box}));
        // The button only hides the box, so the next choice must show this same object again
        // rather than build another.
        box->Button1_Pressed();
        QVERIFY(box->isHidden());
        choose("HelpAbout");
        QCOMPARE(TopLevelWindows<winAbout>(), QList<winAbout*>({box}));
        QVERIFY(box->isVisible());
        // The label still reading "kept" shows that showing the box again did not reset its
        // labels.
        QCOMPARE(box->lblProgramName()->text(), QString("kept"));
    }

    void licence_twice_oneWindow()
    {
        choose("HelpLicenseAgreement");
        QCOMPARE(TopLevelWindows<winLicense>().size(), 1);
        winLicense* licence = TopLevelWindows<winLicense>().first();
        QVERIFY(licence->isVisible());
        QVERIFY(licence->txtLicense()->toPlainText().contains("Software Title: tst_help_commands\n"));
        QVERIFY(!QApplication::activeModalWidget());

        choose("HelpLicenseAgreement");
        QCOMPARE(TopLevelWindows<winLicense>(), QList<winLicense*>({licence}));
        // OK schedules the window's deletion; flushing deferred deletes removes it, so the next
        // choice has to build a fresh licence window.
        licence->btnOK_Pressed();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(TopLevelWindows<winLicense>().isEmpty());
        choose("HelpLicenseAgreement");
        QCOMPARE(TopLevelWindows<winLicense>().size(), 1);
        QVERIFY(TopLevelWindows<winLicense>().first()->isVisible());
    }
};

PELLOMIR_TEST_MAIN(tst_help_commands)
#include "tst_help_commands.moc"
