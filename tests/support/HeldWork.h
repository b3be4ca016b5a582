#pragma once

#include "core/WorkProgress.h"
#include "widgets/BusyWork.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace TestSupport {

// Whether work has begun to write its file: a report past its first item, a
// copy past its first bytes.
inline bool WritingStarted(const WorkProgress& progress)
{
    const QString text = progress.Text();
    return (text == BusyWork::ItemsWritten || text == BusyWork::BytesCopied) && progress.Done() >= 1;
}

// Holds long work on its own thread at the first count `when` accepts, until
// the work is cancelled (at most 20 s), so that a test acts on work that is
// surely still running, however fast or loaded the machine.
class HeldWork {
public:
    explicit HeldWork(std::function<bool(const WorkProgress&)> when)
    {
        WorkProgress::Hook = [this, when = std::move(when)](const WorkProgress& progress) {
            if (m_held || !when(progress))
                return;
            m_held = true;
            for (int waited = 0; !progress.Cancelled() && waited < 20000; waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
    }
    ~HeldWork() { WorkProgress::Hook = nullptr; }
    HeldWork(const HeldWork&) = delete;
    HeldWork& operator=(const HeldWork&) = delete;

    // The work has come to the count and waits there (or has waited).
    bool Held() const { return m_held; }

private:
    std::atomic<bool> m_held{false};
};

}
