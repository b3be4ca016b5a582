#include "app/App.h"
#include "core/FileTypes.h"
#include "mainwindow/NotesWindow.h"

int main(int argc, char** argv)
{
    FileTypeGroups1::Create();
    App app(argc, argv);
    NotesWindow::AttachTo(app);
    app.Start();
    return app.exec();
}
