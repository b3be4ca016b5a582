#include "support/AppTestMain.h"

#include "app/App.h"
#include "mainwindow/NotesWindow.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreFixtures.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace TestSupport {

void SetUpProgram(App& app)
{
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

}
