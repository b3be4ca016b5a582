/*
 * Provides the startup and per-test setup shared by the main-window tests, plus a check for
 * closing the window while a menu command is writing. SetUpProgram keeps the application running
 * when windows close. Reset discards any existing window, empties the data folder, installs
 * scripted dialogs and creates a fresh window. CheckCloseDuringWork runs the event loop until the
 * held work starts, then calls the given close step. Afterwards it checks that the output file is
 * unchanged, the database and settings hold the pending changes, and the window is gone.
 */
#include "support/AppTestMain.h"

#include "app/App.h"
#include "core/NoteStore.h"
#include "mainwindow/NotesWindow.h"
#include "preview/window_PDFView.h"
#include "support/HeldWork.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreFixtures.h"
#include "widgets/TextField.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

namespace TestSupport {

void SetUpProgram(App& app)
{
    // Tests close and recreate the main window, so the application must not quit when its last
    // window closes.
    app.setQuitOnLastWindowClosed(false);
    NotesWindow::AttachTo(app);
}

void DiscardMainWindow()
{
    if (NotesWindow* window = NotesWindow::Existing()) {
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->hide();
        delete window;
    }
}

void MainWindowFixture::Reset()
{
    DiscardMainWindow();
    ResetDataFolder();
    QVERIFY(QDir().mkpath(DataFolderPath()));
    dialogs = &ScriptedDialogs::Install();
    window = NotesWindow::Instance();
    for (const QString& file : FilesIn(out.path()))
        QFile::remove(out.filePath(file));
}

// clang-format off
void AddCloseDuringWorkCases()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("file");
    QTest::newRow("export") << "ExporttoPDFAll" << "report.pdf";
    QTest::newRow("backup") << "FileBackupData" << "Notes.sqlite";
}
// clang-format on

void MainWindowFixture::CheckCloseDuringWork(const QString& item, const QString& file,
                                             const std::function<void()>& close)
{
    QVERIFY(NoteStore::Rewrite(DatabasePath(), MakeNotes(3)));
    QVERIFY(App::Instance().ReloadNotes());
    window->LoadNotes();
    // Changes that only the closing step saves.
    App::Instance().Notes.first()->Title = QStringLiteral("Changed before the close");
    window->txtName()->setText(QStringLiteral("Closed during work"));
    const QString path = out.filePath(file);
    const QByteArray old("the file as it was\n");
    WriteBytes(path, old);
    dialogs->fileAnswers = {path};

    // The timer polls every 10 ms until hold reports the work has reached WritingStarted, then
    // stops and runs close exactly once.
    const HeldWork hold(WritingStarted);
    QTimer asker;
    QObject::connect(&asker, &QTimer::timeout, [&] {
        if (hold.Held()) {
            asker.stop();
            close();
        }
    });
    asker.start(10);
    QTimer::singleShot(0, window->MenuItem(item), &QAction::trigger);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    // If the event loop has not ended within 30 seconds it exits with 1, failing the comparison
    // with 0 instead of hanging.
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    giveUp.start(30000);
    QCOMPARE(QCoreApplication::exec(), 0);

    QVERIFY(hold.Held());
    QCOMPARE(ReadBytes(path), old);
    // Only the old file remains in the output folder, so nothing from the interrupted write is
    // left behind.
    QCOMPARE(FilesIn(out.path()), QStringList{file});
    QVERIFY(!window_PDFView::Existing());
    QCOMPARE(dialogs->messages, QStringList());
    const NoteStore::LoadResult saved = NoteStore::Load(DatabasePath());
    QCOMPARE(saved.notes.size(), 3);
    QCOMPARE(saved.notes.first()->Title, QStringLiteral("Changed before the close"));
    QCOMPARE(ReadBytes(SettingsPath()), QByteArray("Closed during work\n"));
    QCOMPARE(FilesIn(DataFolderPath()), QStringList({"Notes.sqlite", "PellomirSettings.txt"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!NotesWindow::Existing());
}

}
