/*
 * Runs a piece of work on a thread of its own while the calling thread turns a local event loop,
 * so windows still repaint while an event filter throws away the user's input. For as long as it
 * runs, Run points the file-wide running pointer at a record on its stack. Busy reads that
 * pointer, and CancelThen uses it to cancel the work and queue callbacks, which Run posts once the
 * work has ended. The progress window appears only after a delay and is then refreshed by a timer
 * from the shared WorkProgress. Its cancel path only asks the progress to cancel, so the window
 * stays up until the thread has finished. Whatever the work threw is carried back and rethrown in
 * the caller.
 */
#include "widgets/BusyWork.h"

#include "widgets/Appearance.h"
#include "widgets/TitleBar.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace {

// The refresh timer's interval in milliseconds, which gives ten redraws a second.
constexpr int RefreshMs = 100;

// The work Run waits for, and what is to follow its end.
struct Running {
    WorkProgress& progress;
    bool cancellable;
    // Callbacks queued by CancelThen; a QPointer turns null once its object is deleted, which
    // drops that callback.
    QList<std::pair<QPointer<QObject>, std::function<void()>>> afterwards;
};
// Null outside Run; Run sets it through a rollback that restores the earlier value when Run
// returns.
Running* running = nullptr;

// Keeps the user's input from every window but the progress window while work
// runs. A modal window would do so too, but it would also swallow the window
// manager's close requests, which must reach the main window.
class InputHold : public QObject {
public:
    // A filter on the application object sees every event for every object before it is delivered,
    // so the hold lasts exactly as long as this object does.
    InputHold() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputHold() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    // The window that still takes input, once it is up.
    QPointer<QWidget> open;

protected:
    // Returning true swallows the event. Only input aimed outside the open window is swallowed;
    // paint, timer and close events pass.
    bool eventFilter(QObject* receiver, QEvent* event) override { return IsInput(event) && !InOpenWindow(receiver); }

private:
    // isInputEvent does not count shortcut, input-method or drag-and-drop events, yet the user
    // causes them, so they are listed here.
    static bool IsInput(const QEvent* event)
    {
        switch (event->type()) {
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return event->isInputEvent();
        }
    }

    // Until the progress window exists, all input is blocked. A widget matches by its top-level
    // window; any other receiver matches only if it is the progress window's QWindow.
    bool InOpenWindow(QObject* receiver) const
    {
        if (!open)
            return false;
        if (const auto* widget = qobject_cast<const QWidget*>(receiver))
            return widget->window() == open;
        return receiver == open->windowHandle();
    }
};

}

ProgressWindow::ProgressWindow(WorkProgress& progress, bool cancellable, QWidget* parent)
    : QDialog(parent), m_progress(progress)
{
    setObjectName(QStringLiteral("ProgressWindow"));
    AskForTitleBarOnly(this, Qt::Dialog);
    setWindowTitle(QApplication::applicationDisplayName());
    auto* layout = new QVBoxLayout(this);
    // SetFixedSize pins the dialog to its layout's size, so the user cannot resize it, but a
    // longer text still grows it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_lblProgress = new QLabel(this);
    m_lblProgress->setObjectName(QStringLiteral("lblProgress"));
    m_lblProgress->setMinimumWidth(320);
    layout->addWidget(m_lblProgress);
    m_ProgressBar = new QProgressBar(this);
    m_ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_ProgressBar->setTextVisible(false);
    layout->addWidget(m_ProgressBar);
    if (cancellable) {
        m_CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
        m_CancelButton->setObjectName(QStringLiteral("CancelButton"));
        // Cancel runs through reject, like Escape and the close button, so all three cancel and
        // none closes the window.
        connect(m_CancelButton, &QPushButton::clicked, this, &ProgressWindow::reject);
        layout->addWidget(m_CancelButton, 0, Qt::AlignRight);
    }
    // Refresh comes before adjustSize, so the first text is measured.
    Refresh();
    adjustSize();
    if (parent)
        CentreOver(this, parent);
    else
        CentreOnMainScreen(this);
}

// The text's %1 and %2 become done and total in the locale's number format: "%1 of %2 bytes
// copied" with 1500 and 4000 reads "1,500 of 4,000 bytes copied" in an English locale. Once the
// work has been cancelled, the button is disabled.
void ProgressWindow::Refresh()
{
    const qint64 done = m_progress.Done();
    const qint64 total = m_progress.Total();
    const QLocale locale;
    m_lblProgress->setText(m_progress.Text()
                               .replace(QLatin1String("%1"), locale.toString(done))
                               .replace(QLatin1String("%2"), locale.toString(total)));
    if (m_CancelButton)
        m_CancelButton->setEnabled(!m_progress.Cancelled());
    // An unknown total, zero or less, turns the bar into a busy indicator with no position.
    if (total <= 0) {
        m_ProgressBar->setRange(0, 0);
        return;
    }
    // In thousandths: a count of bytes does not fit the bar's int.
    m_ProgressBar->setRange(0, 1000);
    // For example, 1,500 of 4,000 gives 375. The clamp holds a done beyond total at 1000.
    m_ProgressBar->setValue(int(std::clamp<qint64>(done * 1000 / total, 0, 1000)));
}

void ProgressWindow::reject()
{
    // Without a Cancel button, Escape and close do nothing. QDialog::reject is never called, so
    // the window never hides itself; Run deletes it.
    if (!m_CancelButton)
        return;
    m_progress.Cancel();
    m_CancelButton->setEnabled(false);
}

void BusyWork::Run(WorkProgress& progress, const std::function<void()>& work, bool cancellable)
{
    std::exception_ptr failure;
    // The worker writes failure, and it is read only after thread->wait() has returned.
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Told here, in this thread: isFinished() may still be false when the
    // signal arrives.
    bool ended = false;
    // The receiver &loop lives in this thread, so the connection is queued and the handler runs
    // here.
    QObject::connect(thread.get(), &QThread::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });

    Running run{progress, cancellable, {}};
    const QScopedValueRollback<Running*> current(running, &run);
    InputHold hold;
    QPointer<ProgressWindow> window;
    QTimer refresh;
    refresh.setInterval(RefreshMs);
    // The refresh timer starts only in the delay handler, after window is set.
    QObject::connect(&refresh, &QTimer::timeout, [&window] { window->Refresh(); });
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, [&] {
        // The parent is the shown main window, or none. Once hold.open is set, the window's input
        // gets through. changeOverrideCursor replaces the wait cursor set below rather than
        // stacking, so one restore undoes both.
        window = new ProgressWindow(progress, cancellable, ShownMainWindow());
        hold.open = window;
        ShowInFront(window);
        refresh.start();
        QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
    });

    // Work that ends within WindowDelayMs shows only this cursor.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    thread->start();
    delay.start(BusyWork::WindowDelayMs);
    // Once the application is quitting, a loop refuses to run (-1) and would
    // never take the end of the work: then the work is waited for here.
    while (!ended) {
        if (loop.exec() < 0)
            break;
    }
    // A QThread must not be destroyed while it still runs, and failure must not be read before the
    // worker is done.
    thread->wait();
    // Deleting a null QPointer does nothing; this covers work that ended before the delay.
    delete window;
    QGuiApplication::restoreOverrideCursor();
    // Callbacks are posted, not called, so they run after Run has returned to the event loop.
    // singleShot with a context also drops a call whose context dies before it runs.
    for (const auto& [context, then] : std::as_const(run.afterwards)) {
        if (context)
            QTimer::singleShot(0, context, then);
    }
    // The exception is rethrown only after the cursor, window and thread have been cleaned up.
    if (failure)
        std::rethrow_exception(failure);
}

bool BusyWork::Busy()
{
    return running;
}

void BusyWork::CancelThen(QObject* context, std::function<void()> then)
{
    // Even with no work running the call is deferred to the event loop, so callers see the same
    // order either way.
    if (!running) {
        QTimer::singleShot(0, context, std::move(then));
        return;
    }
    // Work that cannot be cancelled is left to finish, and the callback waits for its end.
    if (running->cancellable)
        running->progress.Cancel();
    running->afterwards.append({context, std::move(then)});
}
