#pragma once

#include "core/Failure.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <cerrno>
#include <functional>

// How far a long piece of work has come and whether the user wants it
// stopped. The thread doing the work writes it; the window showing it reads
// it from the user-interface thread.
class WorkProgress {
public:
    // What is being done now: a text with %1 for the count done and %2 for
    // the total, e.g. "%1 of %2 items written".
    void Begin(const QString& text)
    {
        const QMutexLocker lock(&m_mutex);
        m_text = text;
        m_done = 0;
        m_total = 0;
    }
    QString Text() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_text;
    }

    // Counts done out of total (0 while the total is not known). False once
    // cancelled: the work then stops and fails without putting anything in place.
    bool Report(qint64 done, qint64 total)
    {
        m_total.store(total, std::memory_order_relaxed);
        m_done.store(done, std::memory_order_relaxed);
        if (Hook)
            Hook(*this);
        return !Cancelled();
    }
    qint64 Done() const { return m_done.load(std::memory_order_relaxed); }
    qint64 Total() const { return m_total.load(std::memory_order_relaxed); }

    void Cancel() { m_cancelled.store(true); }
    bool Cancelled() const { return m_cancelled.load(); }

    // Tests hold work at a count of their choosing, on the thread doing it,
    // so that they act while it surely runs. Set only while no work runs.
    static inline std::function<void(const WorkProgress&)> Hook;

private:
    mutable QMutex m_mutex;
    QString m_text;
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    std::atomic<bool> m_cancelled{false};
};

// How work that the user cancelled fails.
inline Failure CancelledFailure()
{
    return {QStringLiteral("cancelled"), ECANCELED};
}

// For work that may run with nobody watching: false only when cancelled.
inline bool KeepGoing(WorkProgress* progress, qint64 done, qint64 total)
{
    return !progress || progress->Report(done, total);
}
