#include "about/winAbout.h"
#include "about/winLicense.h"
#include "core/NoteStore.h"
#include "mainwindow/NotesWindow.h"
#include "preview/window_PDFView.h"
#include "support/AppTestMain.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreFixtures.h"
#include "support/TopLevelWindows.h"

#include <QAction>
#include <QTest>

using namespace TestSupport;

Q_DECLARE_METATYPE(Qt::WindowStates)

namespace {

// The shown window of that object name; the licence window of a closed one
// may still wait for its deletion.
QWidget* ShownWindow(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == name && window->isVisible())
            return window;
    }
    return nullptr;
}

}

// The windows the program shows one at a time, as their commands bring them
// back: the PDF preview, the about box and the licence window.
class tst_shared_windows : public QObject, MainWindowFixture {
    Q_OBJECT

    // Chooses the menu item as the user does; a PDF export is saved in `out`.
    void choose(const QString& item)
    {
        dialogs->fileAnswers = {out.filePath(QStringLiteral("report.pdf"))};
        window->MenuItem(item)->trigger();
        QCOMPARE(dialogs->messages, QStringList());
    }

private slots:
    void init()
    {
        Reset();
        QVERIFY(NoteStore::Rewrite(DatabasePath(), MakeNotes(3)));
    }

    void cleanup()
    {
        delete window_PDFView::Existing();
        for (winLicense* licence : TopLevelWindows<winLicense>())
            licence->close();
        winAbout::Instance()->hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // clang-format off
    void minimised_comesBackWhenItsCommandRunsAgain_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Qt::WindowStates>("before");
        const Qt::WindowStates normal, maximised = Qt::WindowMaximized;
        QTest::newRow("preview") << "ExporttoPDFAll" << "window_PDFView" << normal;
        QTest::newRow("preview, maximised") << "ExporttoPDFAll" << "window_PDFView" << maximised;
        QTest::newRow("about box") << "HelpAbout" << "winAbout" << normal;
        QTest::newRow("licence window") << "HelpLicenseAgreement" << "winLicense" << normal;
        QTest::newRow("licence window, maximised") << "HelpLicenseAgreement" << "winLicense" << maximised;
    }
    // clang-format on

    // The same window comes back at its size and place, a maximised one
    // maximised.
    void minimised_comesBackWhenItsCommandRunsAgain()
    {
        QFETCH(QString, item);
        QFETCH(QString, name);
        QFETCH(Qt::WindowStates, before);
        choose(item);
        QWidget* shared = ShownWindow(name);
        QVERIFY(shared);
        QVERIFY(QTest::qWaitForWindowExposed(shared));
        const QRect place = shared->geometry();
        shared->setWindowState(before);
        shared->showMinimized();
        QTRY_VERIFY(shared->isMinimized());

        choose(item);
        QCOMPARE(ShownWindow(name), shared);
        QTRY_VERIFY(!shared->isMinimized());
        QCOMPARE(shared->windowState() & ~Qt::WindowActive, before);
        // A maximised window fills the screen instead, once the platform says so.
        if (before == Qt::WindowNoState)
            QCOMPARE(shared->geometry(), place);
    }
};

PELLOMIR_TEST_MAIN(tst_shared_windows)
#include "tst_shared_windows.moc"
