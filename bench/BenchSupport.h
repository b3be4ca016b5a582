#pragma once

// What every benchmark shares: the same generated items, best-of timing.

#include "core/Note.h"

#include <QElapsedTimer>

#include <algorithm>
#include <functional>

namespace Bench {

inline NoteList generate(int count)
{
    NoteList notes;
    notes.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto note = std::make_shared<Note>();
        note->Category = i % 5;
        note->Priority = i % 10;
        note->Stage = i % 3;
        note->Progress = i % 101;
        note->Title = QStringLiteral("Item number %1 of the benchmark").arg(i);
        note->Details = QStringLiteral("Some details for item %1, a line or two of text that a user might type.\n"
                                       "Second line.")
                            .arg(i);
        note->EntryDate = QStringLiteral("01/15/2025");
        note->DueDate = QStringLiteral("02/28/2025");
        note->StartedDate = i % 2 ? QStringLiteral("01/20/2025") : QString();
        note->CompletionDate = QString();
        notes.append(note);
    }
    return notes;
}

// Milliseconds of the fastest of `runs` runs.
inline double fastest(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

}
