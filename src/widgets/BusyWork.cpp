#include "widgets/BusyWork.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

constexpr int RefreshMs = 100;

}

ProgressWindow::ProgressWindow(WorkProgress& progress, bool cancellable) : m_progress(progress)
{
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowTitle(QApplication::applicationDisplayName());
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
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
        connect(m_CancelButton, &QPushButton::clicked, this, &ProgressWindow::reject);
        layout->addWidget(m_CancelButton, 0, Qt::AlignRight);
    }
    Refresh();
}

void ProgressWindow::Refresh()
{
    const qint64 done = m_progress.Done();
    const qint64 total = m_progress.Total();
    const QLocale locale;
    m_lblProgress->setText(m_progress.Text()
                               .replace(QLatin1String("%1"), locale.toString(done))
                               .replace(QLatin1String("%2"), locale.toString(total)));
    if (total <= 0) {
        m_ProgressBar->setRange(0, 0);
        return;
    }
    // In thousandths: a count of bytes does not fit the bar's int.
    m_ProgressBar->setRange(0, 1000);
    m_ProgressBar->setValue(int(std::clamp<qint64>(done * 1000 / total, 0, 1000)));
}

void ProgressWindow::reject()
{
    if (!m_CancelButton)
        return;
    m_progress.Cancel();
    m_CancelButton->setEnabled(false);
}

void BusyWork::Run(WorkProgress& progress, const std::function<void()>& work, bool cancellable)
{
    std::exception_ptr failure;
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
    QObject::connect(thread.get(), &QThread::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });

    std::unique_ptr<ProgressWindow> window;
    QTimer refresh;
    refresh.setInterval(RefreshMs);
    QObject::connect(&refresh, &QTimer::timeout, [&window] { window->Refresh(); });
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, [&] {
        window = std::make_unique<ProgressWindow>(progress, cancellable);
        window->show();
        refresh.start();
        QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
        // Back round the loop below, now taking the user's input for the window.
        loop.quit();
    });

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    thread->start();
    delay.start(BusyWork::WindowDelayMs);
    // Until the window is up, input waits rather than reaching windows that
    // would start other work; then the window's modality holds it off.
    // Once the application is quitting, a loop refuses to run (-1) and would
    // never take the end of the work: then the work is waited for here.
    while (!ended) {
        if (loop.exec(window ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents) < 0)
            break;
    }
    thread->wait();
    QGuiApplication::restoreOverrideCursor();
    if (failure)
        std::rethrow_exception(failure);
}
