#include "support/AppTestMain.h"

#include "app/App.h"
#include "mainwindow/NotesWindow.h"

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

}
