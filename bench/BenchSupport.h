#pragma once

// What every benchmark shares: the same generated items, best-of timing and
// one table layout.

#include "core/Note.h"

#include <QElapsedTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <vector>

namespace Bench {

inline NoteList Generate(int count)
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

// Items of varied length, the same for the same count: titles of 0 to 60
// characters, details of 0, 10, 200 or 3,000 characters with line breaks,
// words with accents, CJK and emoji among plain ones.
inline NoteList VariedNotes(int count)
{
    static const char16_t* const words[] = {u"plan",          u"the",
                                            u"report",        u"caf\u00e9",
                                            u"na\u00efve",    u"Gr\u00f6\u00dfe",
                                            u"fa\u00e7ade",   u"\u65e5\u672c\u8a9e",
                                            u"\u9032\u6357",  u"\u5831\u544a",
                                            u"\U0001F600",    u"\U0001F680",
                                            u"item",          u"review",
                                            u"budget",        u"d\u00e9j\u00e0",
                                            u"\u00e9t\u00e9", u"meeting",
                                            u"\uc9c4\ud589",  u"and"};
    quint64 state = 0x9e3779b97f4a7c15ULL;
    const auto next = [&state](quint32 range) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(state >> 33) % range;
    };
    const auto text = [&](qsizetype length, bool lineBreaks) {
        QString out;
        out.reserve(length + 16);
        while (out.size() < length) {
            if (!out.isEmpty())
                out += lineBreaks && next(12) == 0 ? u'\n' : u' ';
            out += QString::fromUtf16(words[next(std::size(words))]);
        }
        out.truncate(length);
        if (!out.isEmpty() && out.back().isHighSurrogate())
            out.chop(1);
        return out;
    };
    static const qsizetype detailLengths[] = {0, 10, 200, 3000};
    const auto date = [&]() {
        return next(4) == 0 ? QString()
                            : QStringLiteral("%1/%2/%3").arg(next(12) + 1).arg(next(28) + 1).arg(2020 + next(10));
    };
    NoteList notes;
    notes.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto note = std::make_shared<Note>();
        note->Category = next(5);
        note->Priority = next(11);
        note->Stage = next(3);
        note->Progress = next(101);
        note->Title = text(next(61), false);
        note->Details = text(detailLengths[i % 4], true);
        note->EntryDate = date();
        note->DueDate = date();
        note->StartedDate = date();
        note->CompletionDate = date();
        notes.append(note);
    }
    return notes;
}

// A piece of work to time; `untimed` runs before each run of it, e.g. to
// free what the last run made.
struct Step {
    std::function<void()> work;
    std::function<void()> untimed = {};
};

// Milliseconds of the fastest of `runs` runs of each step. The steps take
// turns, so on a shared machine each meets the same load as the others; each
// run starts with the free heap handed back to the system, so every step
// pays for fresh memory alike, as a load at start-up does.
inline std::vector<double> FastestByTurns(int runs, const std::vector<Step>& steps)
{
    std::vector<double> best(steps.size(), 1e300);
    for (int i = 0; i < runs; ++i) {
        for (size_t s = 0; s < steps.size(); ++s) {
            if (steps[s].untimed)
                steps[s].untimed();
            malloc_trim(0);
            QElapsedTimer timer;
            timer.start();
            steps[s].work();
            best[s] = std::min(best[s], timer.nsecsElapsed() / 1e6);
        }
    }
    return best;
}

// The fastest of `runs` runs of one piece of work, on the same terms.
inline double Fastest(int runs, const std::function<void()>& work)
{
    return FastestByTurns(runs, {{work}})[0];
}

inline int RunsFor(int count)
{
    return count >= 100000 ? 5 : 9;
}

inline void Header()
{
    std::printf("%8s  %-10s %10s %10s %7s  %s\n", "items", "step", "ms", "base ms", "ratio", "base");
}

// One line: a step's time beside the time it is measured against.
inline void Line(int count, const char* step, double ms, double base, const char* baseName)
{
    std::printf("%8d  %-10s %10.2f %10.2f %7.2f  %s\n", count, step, ms, base, ms / base, baseName);
}

}
