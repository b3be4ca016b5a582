// Times the main window's list refill against the reload of the same items.
// Run with `make bench`.
#include "BenchSupport.h"
#include "app/App.h"
#include "core/FileTypes.h"
#include "core/NoteStore.h"
#include "mainwindow/NotesWindow.h"

#include <QTemporaryDir>

#include <cstdio>

using Bench::fastest;
using Bench::generate;

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FileTypeGroups1::Create();
    App app(argc, argv);
    NotesWindow::AttachTo(app);
    const QString path = app.SQLiteFile();
    NotesWindow* window = NotesWindow::Instance();

    std::printf("%8s  %-8s %10s %10s %7s\n", "items", "step", "ms", "reload ms", "ratio");
    for (int count : {1000, 10000, 100000}) {
        const int runs = count >= 100000 ? 3 : 7;
        const NoteList notes = generate(count);
        NoteStore::Rewrite(path, notes);
        const double reload = fastest(runs, [&] { NoteStore::Load(path); });
        app.Notes = notes;
        const double refill = fastest(runs, [&] { window->LoadNotes(); });
        std::printf("%8d  %-8s %10.2f %10.2f %7.2f\n", count, "refill", refill, reload, refill / reload);
    }
    return 0;
}
