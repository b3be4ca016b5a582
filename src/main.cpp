#include "app/App.h"
#include "core/Allocator.h"
#include "core/FileTypes.h"
#include "mainwindow/NotesWindow.h"

#include <csignal>

int main(int argc, char** argv)
{
    TuneAllocator();
    // Past a file-size limit (ulimit -f) a write would end the program; this
    // way it fails with "File too large", which the write's message tells.
    std::signal(SIGXFSZ, SIG_IGN);
    FileTypeGroups1::Create();
    App app(argc, argv);
    NotesWindow::AttachTo(app);
    app.Start();
    return app.exec();
}
