#include "reports/ReportQuery.h"

#include "core/ForeignDatabase.h"
#include "core/NoteStore.h"
#include "core/Sqlite.h"

std::optional<QString> ReportQueryText(qint64 type)
{
    if (type < 0 || type > 5)
        return std::nullopt;
    QString text = QStringLiteral("SELECT Priority, Category, Title, Details, Stage, Progress, EntryDate, DueDate, "
                                  "StartedDate, CompletionDate FROM Note ");
    if (type < 5)
        text += QStringLiteral("WHERE Category = ") + QString::number(type) + QLatin1Char(' ');
    return text + QStringLiteral("ORDER BY Priority");
}

QString ReportRows::Message() const
{
    return (status == Status::ConnectFailed ? QStringLiteral("DB connect error: ") : QStringLiteral("Query failed: "))
           + error;
}

namespace {

ReportRow readRow(const SqliteStatement& q, const NoteStore::ItemColumns& at)
{
    return {q.columnInt64(at.Priority),     q.columnInt64(at.Category), q.columnText(at.Title),
            q.columnText(at.Details),       q.columnInt64(at.Stage),    q.columnInt64(at.Progress),
            q.columnText(at.EntryDate),     q.columnText(at.DueDate),   q.columnText(at.StartedDate),
            q.columnText(at.CompletionDate)};
}

}

ReportRows ReadReportRows(const ReportInput& input, WorkProgress* progress, const NoteStore::LoadLimits& limits)
{
    ReportRows result;
    // A report never changes or leaves anything beside the file it reads,
    // and never creates it: an empty path would open a private temporary
    // database instead.
    ForeignDatabase foreign;
    if (input.DatabasePath.isEmpty() || !foreign.Open(input.DatabasePath, input.DatabasePath)) {
        result.status = ReportRows::Status::ConnectFailed;
        result.error =
            input.DatabasePath.isEmpty() ? QStringLiteral("unable to open database file") : foreign.lastError();
        return result;
    }
    result.status = ReportRows::Status::QueryFailed;
    // An empty query gives no result at all, not an empty one.
    if (input.Sql.trimmed().isEmpty())
        return result;
    const auto read =
        NoteStore::ReadItems(foreign.connection(), input.Sql, limits, progress, NoteStore::Sorting::InBoundedMemory,
                             [&](const SqliteStatement& q, const NoteStore::ItemColumns& at) {
                                 const ReportRow& row = result.rows.emplace_back(readRow(q, at));
                                 return row.Title.size() + row.Details.size() + row.EntryDate.size()
                                        + row.DueDate.size() + row.StartedDate.size() + row.CompletionDate.size();
                             });
    if (!read || *read == NoteStore::Reading::Cancelled) {
        result.rows.clear();
        if (!read)
            result.error = read.error().message;
        else
            result.status = ReportRows::Status::Cancelled;
        return result;
    }
    result.status = ReportRows::Status::Read;
    return result;
}
