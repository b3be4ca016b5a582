// The program as main() starts it, with its dialogs scripted: it backs the
// database up into the file its argument names and holds the copy until it is
// cancelled, saying "copying" once it is held, so a test can signal it then.
// Before the backup it changes what only the closing step saves: the first
// item's title ("Changed before the close") and the report name ("Signalled").
#include "app/App.h"
#include "core/FileTypes.h"
#include "mainwindow/NotesWindow.h"
#include "support/HeldWork.h"
#include "support/ScriptedDialogs.h"
#include "widgets/TextField.h"

#include <QAction>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    FileTypeGroups1::Create();
    App app(argc, argv);
    NotesWindow::AttachTo(app);
    app.CloseOnSignals();
    ScriptedDialogs::Install().fileAnswers = {QString::fromLocal8Bit(argv[1])};
    const TestSupport::HeldWork hold(TestSupport::WritingStarted);
    QTimer told;
    QObject::connect(&told, &QTimer::timeout, [&] {
        if (hold.Held()) {
            told.stop();
            std::puts("copying");
            std::fflush(stdout);
        }
    });
    told.start(10);
    app.Start();
    NotesWindow* window = NotesWindow::Existing();
    if (app.Notes.isEmpty())
        return 3;
    app.Notes.first()->Title = QStringLiteral("Changed before the close");
    window->txtName()->setText(QStringLiteral("Signalled"));
    QTimer::singleShot(0, window->MenuItem(QStringLiteral("FileBackupData")), &QAction::trigger);
    return app.exec();
}
