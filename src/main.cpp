#include "app/App.h"
#include "core/Allocator.h"
#include "core/FileTypes.h"
#include "mainwindow/NotesWindow.h"

#include <csignal>

int main(int argc, char** argv)
{
    TuneAllocator();
    // A write past the file-size limit (ulimit -f) raises SIGXFSZ, which kills
    // the program; ignored, the write fails with EFBIG ("File too large") and
    // the user is told so.
    std::signal(SIGXFSZ, SIG_IGN);
    FileTypeGroups1::Create();
    App app(argc, argv);
    NotesWindow::AttachTo(app);
    app.CloseOnSignals();
    app.Start();
    return app.exec();
}
