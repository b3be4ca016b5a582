#include "app/App.h"
#include "core/FileCopy.h"
#include "core/NoteStore.h"
#include "mainwindow/NotesWindow.h"
#include "preview/window_PDFView.h"
#include "support/AppTestMain.h"
#include "support/HeldWork.h"
#include "support/PdfReader.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreFixtures.h"
#include "support/TopLevelWindows.h"
#include "widgets/BusyWork.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <thread>

using namespace TestSupport;

Q_DECLARE_METATYPE(FileCopy::Step)

namespace {

// Items of some 3,000 characters each, none like another (a workbook keeps
// repeated texts once).
void StoreLongItems(int count)
{
    QString details;
    for (int line = 0; details.size() < 3000; ++line)
        details +=
            QStringLiteral("Line %1 of the details, with accents éà, 漢字 and an emoji 🙂 to shape.\n").arg(line);
    NoteList notes;
    for (int i = 0; i < count; ++i) {
        auto note = std::make_shared<Note>();
        note->Title = QStringLiteral("Item %1").arg(i);
        note->Details = QString::number(i) + details;
        note->Priority = i % 10;
        note->Category = i % 5;
        note->EntryDate = QStringLiteral("05/07/2025");
        notes.append(note);
    }
    QVERIFY(NoteStore::Rewrite(DatabasePath(), notes));
}

// Watches the event loop while a command runs: ticks every 20 ms, asks the
// main window to repaint and counts its paints, notes the cursor and the
// progress window, and presses Cancel once `cancelWhen` accepts its text.
class Watcher : public QObject {
public:
    explicit Watcher(QWidget* window) : m_window(window)
    {
        window->installEventFilter(this);
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &Watcher::Tick);
    }

    std::function<bool(const QString&)> cancelWhen;
    QStringList progressTexts;
    bool cancelPressed = false;
    std::atomic<bool> cancelled{false};
    int ticks = 0;
    int paints = 0;
    qint64 longestGapMs = 0;
    qint64 cancelToEndMs = -1;
    QList<Qt::CursorShape> cursors;

    // Chooses the menu item as the user does, with the watch on.
    void Choose(QAction* item)
    {
        m_clock.start();
        m_last = 0;
        m_running = true;
        m_timer.start();
        item->trigger();
        m_timer.stop();
        m_running = false;
        if (cancelPressed)
            cancelToEndMs = m_clock.elapsed() - m_cancelAt;
        longestGapMs = std::max(longestGapMs, m_clock.elapsed() - m_last);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (m_running && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    void Tick()
    {
        if (!m_running)
            return;
        ++ticks;
        const qint64 now = m_clock.elapsed();
        longestGapMs = std::max(longestGapMs, now - m_last);
        m_last = now;
        m_window->update();
        if (const QCursor* cursor = QGuiApplication::overrideCursor())
            cursors << cursor->shape();
        const auto windows = TopLevelWindows<ProgressWindow>();
        if (windows.isEmpty() || !windows.first()->isVisible())
            return;
        ProgressWindow* progress = windows.first();
        const QString text = progress->lblProgress()->text();
        if (progressTexts.isEmpty() || progressTexts.last() != text)
            progressTexts << text;
        if (!cancelPressed && cancelWhen && cancelWhen(text)) {
            cancelPressed = true;
            m_cancelAt = now;
            QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
            cancelled = true;
        }
    }

    QWidget* m_window;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_cancelAt = 0;
    bool m_running = false;
};

bool Writing(const QString& text)
{
    static const QRegularExpression done(QStringLiteral("^([1-9][\\d,]*) of [1-9][\\d,]* items written$"));
    return done.match(text).hasMatch();
}

}

// Long commands run while the main window keeps answering, show their
// progress and can be cancelled without a trace.
class tst_long_work : public QObject, MainWindowFixture {
    Q_OBJECT

    void checkTheLoopTurned(const Watcher& watch, int leastTicks = 5)
    {
        qInfo("%d ticks, %d paints, longest gap %lld ms, cancel to end %lld ms", watch.ticks, watch.paints,
              watch.longestGapMs, watch.cancelToEndMs);
        QVERIFY2(watch.ticks >= leastTicks, "the event loop did not turn while the work ran");
        QVERIFY2(watch.paints > 0, "the main window did not repaint while the work ran");
        QVERIFY(!watch.cursors.isEmpty());
        for (Qt::CursorShape shape : watch.cursors)
            QVERIFY(shape == Qt::WaitCursor || shape == Qt::BusyCursor);
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(TopLevelWindows<ProgressWindow>().isEmpty());
    }

private slots:
    void init() { Reset(); }

    void cleanup() { delete window_PDFView::Existing(); }

    void export_cancelledLeavesNoTrace_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("file");
        QTest::newRow("pdf") << "ExporttoPDFAll"
                             << "report.pdf";
        QTest::newRow("html") << "ExporttoHTMLAll"
                              << "report.html";
        QTest::newRow("workbook") << "ExporttoExcelAll"
                                  << "report.xlsx";
        QTest::newRow("print to a file") << "PrintReportAll"
                                         << "report.pdf";
    }

    // The writer waits after its first item until Cancel has been pressed,
    // so the cancel surely comes while it writes.
    void export_cancelledLeavesNoTrace()
    {
        QFETCH(QString, item);
        QFETCH(QString, file);
        StoreLongItems(300);
        const QString path = out.filePath(file);
        const QByteArray old("the report as it was\n");
        WriteBytes(path, old);
        dialogs->fileAnswers = {path};
        if (item.startsWith(QLatin1String("Print")))
            dialogs->printerAnswers.push_back(ScriptedDialogs::PdfPrinter(path));
        const HeldWork hold(WritingStarted);
        Watcher watch(window);
        watch.cancelWhen = [&hold](const QString& text) { return hold.Held() && Writing(text); };
        watch.Choose(window->MenuItem(item));

        QVERIFY2(watch.cancelPressed, qPrintable(watch.progressTexts.join(u" | ")));
        QCOMPARE(ReadBytes(path), old);
        QCOMPARE(FilesIn(out.path()), QStringList({file}));
        QVERIFY(!window_PDFView::Existing());
        QCOMPARE(dialogs->messages, QStringList());
        QCOMPARE(dialogs->openedUrls, QList<QUrl>());
        checkTheLoopTurned(watch);
    }

    void copy_cancelledLeavesNoTrace_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<FileCopy::Step>("step");
        QTest::newRow("backup, at its start") << "FileBackupData" << FileCopy::Step::Open;
        QTest::newRow("restore, at its start") << "FileRestoreData" << FileCopy::Step::Open;
        QTest::newRow("backup, while made durable") << "FileBackupData" << FileCopy::Step::Sync;
        QTest::newRow("restore, while made durable") << "FileRestoreData" << FileCopy::Step::Sync;
    }

    // The copy waits at a step until Cancel has been pressed, so the window
    // is sure to show, however fast the machine. While the whole copy is made
    // durable, which takes long on a large file, the window still shows every
    // byte copied.
    void copy_cancelledLeavesNoTrace()
    {
        QFETCH(QString, item);
        QFETCH(FileCopy::Step, step);
        StoreLongItems(3);
        QVERIFY(App::Instance().ReloadNotes());
        const NoteList before = App::Instance().Notes;
        const QByteArray database = ReadBytes(DatabasePath());
        const QString other = out.filePath(QStringLiteral("Other.sqlite"));
        NoteList others{std::make_shared<Note>()};
        QVERIFY(NoteStore::Rewrite(other, others));
        const QByteArray otherBytes = ReadBytes(other);

        Watcher watch(window);
        watch.cancelWhen = [step](const QString& text) {
            static const QRegularExpression allCopied(QStringLiteral("^([1-9][\\d,]*) of \\1 bytes copied$"));
            return step == FileCopy::Step::Open ? text.endsWith(QLatin1String("bytes copied"))
                                                : allCopied.match(text).hasMatch();
        };
        const auto plainCopies = qScopeGuard([] { NotesWindow::CopyHook = nullptr; });
        NotesWindow::CopyHook = [&watch, step](FileCopy::Step reached) -> Result<void> {
            for (int waited = 0; reached == step && !watch.cancelled && waited < 30000; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return {};
        };
        dialogs->fileAnswers = {other};
        watch.Choose(window->MenuItem(item));

        QVERIFY2(watch.cancelPressed, qPrintable(watch.progressTexts.join(u" | ")));
        QCOMPARE(dialogs->messages, QStringList());
        QCOMPARE(ReadBytes(other), otherBytes);
        QCOMPARE(ReadBytes(DatabasePath()), database);
        QCOMPARE(App::Instance().Notes, before);
        QCOMPARE(FilesIn(out.path()), QStringList({"Other.sqlite"}));
        QCOMPARE(FilesIn(DataFolderPath()), QStringList({"Notes.sqlite"}));
        checkTheLoopTurned(watch);
    }

    // Run to its end, a long export gives what a short one gives.
    // clang-format off
    void export_runToTheEnd_givesItsResult_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("file");
        QTest::newRow("pdf") << "ExporttoPDFAll" << "report.pdf";
        QTest::newRow("workbook") << "ExporttoExcelAll" << "report.xlsx";
    }
    // clang-format on

    void export_runToTheEnd_givesItsResult()
    {
        QFETCH(QString, item);
        QFETCH(QString, file);
        StoreLongItems(item.contains(QLatin1String("PDF")) ? 100 : 2000);
        const QString path = out.filePath(file);
        WriteBytes(path, "the report as it was\n");
        dialogs->fileAnswers = {path};
        Watcher watch(window);
        watch.Choose(window->MenuItem(item));

        const bool pdf = file.endsWith(QLatin1String(".pdf"));
        QCOMPARE(
            dialogs->messages,
            pdf ? QStringList()
                : QStringList({"Export complete  " + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())}));
        QCOMPARE(bool(window_PDFView::Existing()), pdf);
        QVERIFY(ReadBytes(path).startsWith(pdf ? "%PDF" : "PK"));
        QCOMPARE(FilesIn(out.path()), QStringList({file}));
        qInfo() << "progress shown:" << watch.progressTexts.mid(0, 3);
        checkTheLoopTurned(watch, 1);
    }

    // The preview reads a PDF of many pages as part of the long work: the
    // event loop turns while the window waits for its document, and the
    // window shows every page once it has it.
    void pdfExport_previewReadsWhileTheLoopTurns()
    {
        StoreLongItems(300);
        const QString path = out.filePath("report.pdf");
        dialogs->fileAnswers = {path};
        int turnsWhileReading = 0;
        QTimer everyTurn;
        connect(&everyTurn, &QTimer::timeout, [&] {
            const window_PDFView* view = window_PDFView::Existing();
            if (view && view->WinPreviewControl1()->document()->status() != QPdfDocument::Status::Ready)
                ++turnsWhileReading;
        });
        everyTurn.start(0);
        Watcher watch(window);
        watch.Choose(window->MenuItem("ExporttoPDFAll"));
        everyTurn.stop();

        qInfo("%d turns while the preview read its pages", turnsWhileReading);
        QVERIFY(turnsWhileReading > 0);
        const window_PDFView* view = window_PDFView::Existing();
        QVERIFY(view && view->isVisible());
        const QPdfDocument* document = view->WinPreviewControl1()->document();
        QCOMPARE(document->status(), QPdfDocument::Status::Ready);
        QVERIFY(document->pageCount() > 100);
        QCOMPARE(document->pageCount(), ReadPdf(path).size());
        checkTheLoopTurned(watch, 1);
    }

    // A logout (SIGTERM), Ctrl+C (SIGINT) or a closed terminal (SIGHUP)
    // during a backup: the copy is cancelled, with nothing left beside the
    // chosen file, and the program closes as usual.
    void signal_duringBackup_cancelsThenCloses_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void signal_duringBackup_cancelsThenCloses()
    {
        QFETCH(int, signal);
        QVERIFY(NoteStore::Rewrite(DatabasePath(), MakeNotes(3)));
        const QString backup = out.filePath("Notes.sqlite");
        const QByteArray old("the backup as it was\n");
        WriteBytes(backup, old);
        QProcess program;
        program.setChildProcessModifier([] {
            // As a shell starts it, whatever this test process ignores.
            for (const int number : {SIGTERM, SIGINT, SIGHUP})
                std::signal(number, SIG_DFL);
        });
        program.start(QDir(QCoreApplication::applicationDirPath()).filePath("program_child"), {backup});
        const auto stop = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished();
        });
        QByteArray output;
        while (!output.contains("copying") && program.waitForReadyRead(30000))
            output += program.readAllStandardOutput();
        QVERIFY2(output.contains("copying"), output.constData());

        ::kill(pid_t(program.processId()), signal);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(ReadBytes(backup), old);
        QCOMPARE(FilesIn(out.path()), QStringList{"Notes.sqlite"});
        const NoteStore::LoadResult saved = NoteStore::Load(DatabasePath());
        QCOMPARE(saved.notes.size(), 3);
        QCOMPARE(saved.notes.first()->Title, QStringLiteral("Changed before the close"));
        QCOMPARE(ReadBytes(SettingsPath()), QByteArray("Signalled\n"));
        QCOMPARE(FilesIn(DataFolderPath()), QStringList({"Notes.sqlite", "PellomirSettings.txt"}));
    }

    // File > Exit during long work cancels it as Cancel does, then closes
    // the program as usual. Last here: once the program has closed, no loop
    // turns in this process any more.
    void exit_duringLongWork_cancelsThenCloses_data() { AddCloseDuringWorkCases(); }

    void exit_duringLongWork_cancelsThenCloses()
    {
        QFETCH(QString, item);
        QFETCH(QString, file);
        CheckCloseDuringWork(item, file, [this] { window->FileQuit()->trigger(); });
    }
};

PELLOMIR_TEST_MAIN(tst_long_work)
#include "tst_long_work.moc"
