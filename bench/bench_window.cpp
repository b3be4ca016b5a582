// Times the main window's list refill against the reload of the same items,
// the Add, Edit and Remove commands against the rewrite alone, and start-up
// to the first painted window with no items and with many, with the resident
// memory each item adds. Run with `make bench`.
#include "BenchSupport.h"
#include "app/App.h"
#include "core/DataFolder.h"
#include "core/FileTypes.h"
#include "core/NoteStore.h"
#include "editor/EditNoteWindow.h"
#include "mainwindow/NotesWindow.h"
#include "widgets/CustomButton.h"
#include "widgets/Dialogs.h"
#include "widgets/ListControl.h"
#include "widgets/TextField.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

using Bench::fastest;
using Bench::generate;

namespace {

constexpr int Many = 100000;
constexpr int StartUpRuns = 5;

// Answers every editor the way a quick user would: a new title, then Save.
class SavingDialogs : public Dialogs {
public:
    void Message(const QString& text) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
        std::exit(1);
    }
    std::optional<QString> ChooseFile(const FileRequest&) override { return std::nullopt; }
    void OpenUrl(const QUrl&) override {}
    int RunModal(QDialog& dialog) override
    {
        auto& editor = static_cast<EditNoteWindow&>(dialog);
        editor.show();
        editor.NoteTitleField()->setText(QStringLiteral("Changed in the bench %1").arg(++m_count));
        editor.btnSave()->click();
        return editor.result();
    }

private:
    int m_count = 0;
};

// Child process: the program's own start-up, timed from main() to the end
// of the main window's first paint; then the resident memory, in bytes.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer& sinceMain) : m_sinceMain(sinceMain) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const NotesWindow* window = NotesWindow::Existing();
        if (event->type() == QEvent::Paint && window && watched == window->NotesList()->viewport() && !m_seen) {
            m_seen = true;
            // Queued, so it runs once this paint has finished.
            QMetaObject::invokeMethod(this, [this] { report(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void report()
    {
        const double ms = m_sinceMain.nsecsElapsed() / 1e6;
        malloc_trim(0);
        long pages = 0, resident = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose(statm);
        }
        std::printf("%f %ld\n", ms, resident * sysconf(_SC_PAGESIZE));
        std::fflush(stdout);
        // Leaving through the closing step would rewrite the database.
        std::_Exit(0);
    }

    const QElapsedTimer& m_sinceMain;
    bool m_seen = false;
};

int startUpChild(int argc, char** argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    FileTypeGroups1::Create();
    App app(argc, argv);
    NotesWindow::AttachTo(app);
    FirstPaint firstPaint(sinceMain);
    app.installEventFilter(&firstPaint);
    app.Start();
    return app.exec();
}

struct StartUp {
    double ms = 1e300;
    double residentBytes = 1e300;
};

// Best of a few fresh processes whose data folder holds `count` items.
StartUp startUp(const QString& program, int count)
{
    QTemporaryDir data;
    const QString folder = QDir(data.path()).filePath(QString::fromUtf16(DataFolder::CompanyFolderName) + '/'
                                                      + QLatin1String(DataFolder::ProductName));
    if (!QDir().mkpath(folder) || NoteStore::Rewrite(QDir(folder).filePath(QStringLiteral("Notes.sqlite")), generate(count)))
        std::exit(1);
    StartUp best;
    for (int run = 0; run < StartUpRuns; ++run) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.start(program, {QStringLiteral("--start-up")});
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            std::exit(1);
        const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).split(' ');
        best.ms = std::min(best.ms, figures.value(0).toDouble());
        best.residentBytes = std::min(best.residentBytes, figures.value(1).toDouble());
    }
    return best;
}

double reloadMs(const QString& path, int count)
{
    NoteStore::LoadResult loaded;
    const double ms = fastest(
        Bench::runsFor(count), [&] { loaded = NoteStore::Load(path); }, [&] { loaded = {}; });
    if (loaded.notes.size() != count)
        std::exit(1);
    return ms;
}

}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--start-up") == 0)
        return startUpChild(argc, argv);

    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FileTypeGroups1::Create();
    App app(argc, argv);
    NotesWindow::AttachTo(app);
    Dialogs::Install(std::make_unique<SavingDialogs>());
    const QString path = app.SQLiteFile();
    NotesWindow* window = NotesWindow::Instance();

    Bench::header();
    double reload = 0;
    for (int count : {1000, 10000, Many}) {
        NoteStore::Rewrite(path, generate(count));
        reload = reloadMs(path, count);
        app.Notes = NoteStore::Load(path).notes;
        const double refill = fastest(Bench::runsFor(count), [&] { window->LoadNotes(); });
        Bench::line(count, "refill", refill, reload, "reload");
    }

    // The whole command, from the button to the repainted list.
    const auto command = [&](CustomButton* button) {
        return fastest(Bench::runsFor(Many), [&] {
            window->NotesList()->SetSelectedRowIndex(Many / 2);
            button->click();
            QCoreApplication::processEvents();
        });
    };
    const double rewrite = fastest(Bench::runsFor(Many), [&] { app.RewriteStore(); });
    Bench::line(Many, "add", command(window->AddNoteButton()), rewrite, "rewrite");
    Bench::line(Many, "edit", command(window->EditNoteButton()), rewrite, "rewrite");
    Bench::line(Many, "remove", command(window->RemoveNoteButton()), rewrite, "rewrite");

    const QString program = QCoreApplication::applicationFilePath();
    const StartUp none = startUp(program, 0);
    const StartUp many = startUp(program, Many);
    Bench::line(0, "start-up", none.ms, none.ms, "start-up with none");
    Bench::line(Many, "start-up", many.ms, none.ms + reload, "start-up with none + reload");
    Bench::line(Many, "start-up", many.ms - reload, none.ms, "start-up with none, after the reload");
    std::printf("%8d  %-10s %10.0f bytes per item (resident %.1f MB, %.1f MB with none)\n", Many, "memory",
                (many.residentBytes - none.residentBytes) / Many, many.residentBytes / 1e6, none.residentBytes / 1e6);
    return 0;
}
