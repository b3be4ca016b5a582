// Times the main window's list refill against the reload of the same items,
// the Add, Edit and Remove commands against the rewrite alone, and start-up
// to the first painted window with no items and with many, with the resident
// memory each item adds. Run with `make bench`.
#include "BenchSupport.h"
#include "app/App.h"
#include "core/Allocator.h"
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
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

using Bench::Generate;

namespace {

constexpr int Many = 100000;
// Start-ups and commands swing most with the load of a shared machine: more turns.
constexpr int StartUpRuns = 9;
constexpr int CommandRuns = 7;

// Answers every editor the way a quick user would: a new title, then Save.
class SavingDialogs : public Dialogs {
public:
    void Message(const QString& text) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
        std::exit(1);
    }
    std::optional<QString> ChooseFile(const FileRequest&) override { return std::nullopt; }
    std::unique_ptr<QPrinter> ChoosePrinter() override { return nullptr; }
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
            QMetaObject::invokeMethod(
                this, [this] { Report(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Report()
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

int StartUpChild(int argc, char** argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    TuneAllocator();
    FileTypeGroups1::Create();
    App app(argc, argv);
    NotesWindow::AttachTo(app);
    FirstPaint firstPaint(sinceMain);
    app.installEventFilter(&firstPaint);
    app.Start();
    return app.exec();
}

// A fresh process of the program whose data folder holds `count` items.
class StartUp {
public:
    StartUp(const QString& program, int count) : m_program(program)
    {
        const QString folder = QDir(m_data.path())
                                   .filePath(QString::fromUtf16(DataFolder::CompanyFolderName) + '/'
                                             + QLatin1String(DataFolder::ProductName));
        if (!QDir().mkpath(folder)
            || !NoteStore::Rewrite(QDir(folder).filePath(QStringLiteral("Notes.sqlite")), Generate(count)))
            std::exit(1);
    }

    // Runs it once; keeps the fastest start-up and the least memory.
    void Run()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_data.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.start(m_program, {QStringLiteral("--start-up")});
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            std::exit(1);
        const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).split(' ');
        ms = std::min(ms, figures.value(0).toDouble());
        residentBytes = std::min(residentBytes, figures.value(1).toDouble());
    }

    double ms = 1e300;
    double residentBytes = 1e300;

private:
    QTemporaryDir m_data;
    QString m_program;
};

}

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--start-up") == 0)
        return StartUpChild(argc, argv);
    TuneAllocator();

    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FileTypeGroups1::Create();
    App app(argc, argv);
    NotesWindow::AttachTo(app);
    Dialogs::Install(std::make_unique<SavingDialogs>());
    const QString path = app.SQLiteFile().value();
    NotesWindow* window = NotesWindow::Instance();

    Bench::Header();
    NoteStore::LoadResult loaded;
    const Bench::Step reload{[&] { loaded = NoteStore::Load(path); }, [&] { loaded = {}; }};
    for (int count : {1000, 10000, Many}) {
        static_cast<void>(NoteStore::Rewrite(path, Generate(count)));
        app.Notes = NoteStore::Load(path).notes;
        const std::vector<double> ms =
            Bench::FastestByTurns(Bench::RunsFor(count), {{[&] { window->LoadNotes(); }}, reload});
        Bench::Line(count, "refill", ms[0], ms[1], "reload");
    }

    // The whole command, from the button to the repainted list, by turns
    // with the rewrite alone.
    const Bench::Step rewrite{[&] { app.RewriteStore(); }};
    for (const auto& [name, button] :
         {std::pair{"add", window->AddNoteButton()}, std::pair{"edit", window->EditNoteButton()},
          std::pair{"remove", window->RemoveNoteButton()}}) {
        const Bench::Step command{[&] {
            window->NotesList()->SetSelectedRowIndex(Many / 2);
            button->click();
            QCoreApplication::processEvents();
        }};
        const std::vector<double> ms = Bench::FastestByTurns(CommandRuns, {command, rewrite});
        Bench::Line(Many, name, ms[0], ms[1], "rewrite");
    }

    // By turns with each other and with the reload measured here.
    StartUp none(QCoreApplication::applicationFilePath(), 0);
    StartUp many(QCoreApplication::applicationFilePath(), Many);
    double reloadMs = 1e300;
    for (int run = 0; run < StartUpRuns; ++run) {
        none.Run();
        many.Run();
        reloadMs = std::min(reloadMs, Bench::FastestByTurns(1, {reload})[0]);
    }
    Bench::Line(0, "start-up", none.ms, none.ms, "start-up with none");
    Bench::Line(Many, "start-up", many.ms, none.ms + reloadMs, "start-up with none + reload");
    Bench::Line(Many, "start-up", many.ms - reloadMs, none.ms, "start-up with none, after the reload");
    std::printf("%8d  %-10s %10.0f bytes per item (resident %.1f MB, %.1f MB with none)\n", Many, "memory",
                (many.residentBytes - none.residentBytes) / Many, many.residentBytes / 1e6, none.residentBytes / 1e6);
    return 0;
}
