#pragma once

#include "core/WorkProgress.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <type_traits>

class QLabel;
class QProgressBar;
class QPushButton;

// Shows how far long work has come, "N of M ..." over a bar, with a Cancel
// button. A child dialog of the main window, when there is one, centred over
// it, with a title bar and a border only.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    ProgressWindow(WorkProgress& progress, bool cancellable, QWidget* parent = nullptr);

    QLabel* lblProgress() const { return m_lblProgress; }
    QProgressBar* ProgressBar() const { return m_ProgressBar; }
    // Null when the work cannot be cancelled.
    QPushButton* CancelButton() const { return m_CancelButton; }

    // Shows the progress as it stands now.
    void Refresh();
    // Escape and the close button cancel, as the button does; the window
    // stays until the work has stopped.
    void reject() override;

private:
    WorkProgress& m_progress;
    QLabel* m_lblProgress = nullptr;
    QProgressBar* m_ProgressBar = nullptr;
    QPushButton* m_CancelButton = nullptr;
};

namespace BusyWork {

// Work shorter than this only shows the busy cursor.
inline constexpr int WindowDelayMs = 500;

// What the progress window says, for WorkProgress::Begin.
inline const QString ItemsRead = QStringLiteral("%1 items read");
inline const QString ItemsWritten = QStringLiteral("%1 of %2 items written");
inline const QString BytesCopied = QStringLiteral("%1 of %2 bytes copied");

// Runs work on a thread of its own and returns once it has ended, rethrowing
// what it threw. Meanwhile this thread's events keep turning, so the windows
// repaint and answer the desktop, but the user's input to them is ignored;
// the busy cursor shows, and the progress window after WindowDelayMs. The
// work must not touch anything the user-interface thread uses: no windows,
// no dialogs, no App.
void Run(WorkProgress& progress, const std::function<void()>& work, bool cancellable = true);

// Run, for work that gives a result: returns it once the work has ended.
template <class Work>
std::invoke_result_t<Work&> Compute(WorkProgress& progress, Work work, bool cancellable = true)
{
    std::optional<std::invoke_result_t<Work&>> result;
    Run(
        progress, [&] { result.emplace(work()); }, cancellable);
    return std::move(*result);
}

// True while Run waits for work.
bool Busy();

// Cancels the work that runs now as its Cancel button does (work that cannot
// be cancelled runs on), then calls `then` from this thread's event loop once
// no work runs; nothing is called once context is gone.
void CancelThen(QObject* context, std::function<void()> then);

}
