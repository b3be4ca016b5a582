#include "support/TopLevelWindows.h"
#include "support/WidgetsTestMain.h"
#include "widgets/BusyWork.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// Waits on the worker thread until `go` is set, for at most 30 s.
void WaitFor(const std::atomic<bool>& go)
{
    for (int waited = 0; !go && waited < 30000; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}

// Work on a thread of its own, with the busy cursor and, when it lasts, the
// progress window.
class tst_busy_work : public QObject {
    Q_OBJECT

private slots:
    // The window shows the count in the work's own words; Escape neither
    // closes a window whose work cannot be cancelled nor cancels its work.
    void longWork_showsItsProgress_data()
    {
        QTest::addColumn<bool>("cancellable");
        QTest::newRow("cancellable") << true;
        QTest::newRow("not cancellable") << false;
    }

    void longWork_showsItsProgress()
    {
        QFETCH(bool, cancellable);
        WorkProgress progress;
        progress.Begin(QStringLiteral("%1 of %2 things done"));
        std::atomic<bool> seen{false};
        QString text;
        int bar = -1;
        bool hasCancel = false;
        QTimer look;
        look.setInterval(10);
        connect(&look, &QTimer::timeout, [&] {
            const auto windows = TestSupport::TopLevelWindows<ProgressWindow>();
            if (seen || windows.isEmpty() || !windows.first()->isVisible())
                return;
            ProgressWindow* window = windows.first();
            window->Refresh();
            text = window->lblProgress()->text();
            bar = window->ProgressBar()->value();
            hasCancel = window->CancelButton();
            QTest::keyClick(window, Qt::Key_Escape);
            seen = window->isVisible();
        });
        look.start();
        BusyWork::Run(
            progress,
            [&] {
                progress.Report(1234, 10000);
                WaitFor(seen);
            },
            cancellable);
        QVERIFY(seen);
        QCOMPARE(text, QStringLiteral("1,234 of 10,000 things done"));
        QCOMPARE(bar, 123);
        QCOMPARE(hasCancel, cancellable);
        QCOMPARE(progress.Cancelled(), cancellable);
        QVERIFY(TestSupport::TopLevelWindows<ProgressWindow>().isEmpty());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void shortWork_showsTheBusyCursorOnly()
    {
        WorkProgress progress;
        std::atomic<bool> checked{false};
        QList<Qt::CursorShape> cursors;
        bool window = false;
        QTimer look;
        look.setInterval(5);
        connect(&look, &QTimer::timeout, [&] {
            if (const QCursor* cursor = QGuiApplication::overrideCursor())
                cursors << cursor->shape();
            window = window || !TestSupport::TopLevelWindows<ProgressWindow>().isEmpty();
            checked = true;
        });
        look.start();
        const int result = BusyWork::Compute(progress, [&] {
            WaitFor(checked);
            return 7;
        });
        QCOMPARE(result, 7);
        QVERIFY(!cursors.isEmpty());
        QCOMPARE(cursors.first(), Qt::WaitCursor);
        QVERIFY(!window);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void failure_reachesTheCaller()
    {
        WorkProgress progress;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 BusyWork::Run(progress, [] { throw std::runtime_error("no room"); }));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Once the application is quitting no loop turns; the work still ends.
    // Last here, as nothing turns the loop after it.
    void workWhileQuitting_stillEnds()
    {
        QCoreApplication::exit(0);
        WorkProgress progress;
        QCOMPARE(BusyWork::Compute(progress, [] { return 7; }), 7);
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

PELLOMIR_WIDGETS_TEST_MAIN(tst_busy_work)
#include "tst_busy_work.moc"
