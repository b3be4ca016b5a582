#include "reports/ReportQuery.h"

#include "core/ForeignDatabase.h"
#include "core/NoteStore.h"
#include "core/Sqlite.h"

#include <utility>

namespace {

// The query of a selector from 0 to 5.
NoteStore::SortedQuery QueryOf(qint64 type)
{
    return {QStringLiteral("Priority, Category, Title, Details, Stage, Progress, EntryDate, DueDate, StartedDate, "
                           "CompletionDate"),
            type < 5 ? QStringLiteral("Category = %1").arg(type) : QString(), QStringLiteral("Priority")};
}

// Moves each row to its place: sorted gives, for each place, the index of
// the row that goes there. In place, so that no second list is ever held.
void PutInOrder(QList<ReportRow>& rows, std::vector<qsizetype> sorted)
{
    for (qsizetype place = 0; place < rows.size(); ++place) {
        // Round the cycle through place; a place done points to itself.
        ReportRow held = std::move(rows[place]);
        qsizetype to = place;
        while (sorted[size_t(to)] != place) {
            const qsizetype from = std::exchange(sorted[size_t(to)], to);
            rows[to] = std::move(rows[from]);
            to = from;
        }
        rows[to] = std::move(held);
        sorted[size_t(to)] = to;
    }
}

// The selector whose query sql is, if it is one.
std::optional<qint64> SelectorOf(const QString& sql)
{
    for (qint64 type = 0; type <= 5; ++type) {
        if (ReportQueryText(type) == sql)
            return type;
    }
    return std::nullopt;
}

}

std::optional<QString> ReportQueryText(qint64 type)
{
    if (type < 0 || type > 5)
        return std::nullopt;
    return QueryOf(type).Text();
}

namespace {

ReportRow ReadRow(const SqliteStatement& q, const NoteStore::ItemColumns& at)
{
    return {.Priority = q.ColumnInt64(at.Priority),
            .Category = q.ColumnInt64(at.Category),
            .Title = q.ColumnText(at.Title),
            .Details = q.ColumnText(at.Details),
            .Stage = q.ColumnInt64(at.Stage),
            .Progress = q.ColumnInt64(at.Progress),
            .EntryDate = q.ColumnText(at.EntryDate),
            .DueDate = q.ColumnText(at.DueDate),
            .StartedDate = q.ColumnText(at.StartedDate),
            .CompletionDate = q.ColumnText(at.CompletionDate)};
}
}

ReportRows ReadReportRows(const ReportInput& input, WorkProgress* progress, const NoteStore::LoadLimits& limits)
{
    ReportRows result;
    // A report never changes or leaves anything beside the file it reads,
    // and never creates it: an empty path would open a private temporary
    // database instead.
    ForeignDatabase foreign;
    const Result<void> opened = input.DatabasePath.isEmpty() ? Failure{QStringLiteral("unable to open database file")}
                                                             : foreign.Open(input.DatabasePath, input.DatabasePath);
    if (!opened) {
        result.status = ReportRows::Status::ConnectFailed;
        result.error = opened.error().message;
        return result;
    }
    result.status = ReportRows::Status::QueryFailed;
    // An empty query gives no result at all, not an empty one.
    if (input.Sql.trimmed().isEmpty())
        return result;
    const auto readOne = [&](const SqliteStatement& q, const NoteStore::ItemColumns& at) {
        const ReportRow& row = result.rows.emplace_back(ReadRow(q, at));
        return row.Title.size() + row.Details.size() + row.EntryDate.size() + row.DueDate.size()
               + row.StartedDate.size() + row.CompletionDate.size();
    };
    const auto selector = SelectorOf(input.Sql);
    std::vector<qsizetype> sorted;
    const auto read = selector ? NoteStore::ReadSortedItems(foreign.Connection(), QueryOf(*selector), limits, progress,
                                                            readOne, sorted)
                               : NoteStore::ReadItems(foreign.Connection(), input.Sql, limits, progress,
                                                      NoteStore::Sorting::InBoundedMemory, readOne);
    if (!read || *read == NoteStore::Reading::Cancelled) {
        result.rows.clear();
        if (!read)
            result.error = read.error().message;
        else
            result.status = ReportRows::Status::Cancelled;
        return result;
    }
    if (!sorted.empty())
        PutInOrder(result.rows, std::move(sorted));
    result.status = ReportRows::Status::Read;
    return result;
}
