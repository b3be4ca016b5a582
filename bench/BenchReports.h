#pragma once

// The report benchmarks' rows: the generated items as the report query
// gives them, in ascending priority.

#include "BenchSupport.h"
#include "reports/ReportQuery.h"

#include <algorithm>

namespace Bench {

inline QList<ReportRow> QueryRows(const NoteList& notes)
{
    QList<ReportRow> rows;
    rows.reserve(notes.size());
    for (const NotePtr& note : notes)
        rows.append({.Priority = note->Priority,
                     .Category = note->Category,
                     .Title = note->Title,
                     .Details = note->Details,
                     .Stage = note->Stage,
                     .Progress = note->Progress,
                     .EntryDate = note->EntryDate,
                     .DueDate = note->DueDate,
                     .StartedDate = note->StartedDate,
                     .CompletionDate = note->CompletionDate});
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ReportRow& a, const ReportRow& b) { return a.Priority < b.Priority; });
    return rows;
}

// The uniform items of Generate() or the varied ones of VariedNotes().
inline QList<ReportRow> QueryRows(bool varied, int count)
{
    return QueryRows(varied ? VariedNotes(count) : Generate(count));
}

}
