#include "app/App.h"
#include "core/Allocator.h"
#include "core/FileTypes.h"
#include "mainwindow/NotesWindow.h"

int main(int argc, char** argv)
{
    TuneAllocator();
    FileTypeGroups1::Create();
    App app(argc, argv);
    NotesWindow::AttachTo(app);
    app.Start();
    return app.exec();
}
