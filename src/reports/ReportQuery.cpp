#include "reports/ReportQuery.h"

#include "core/ForeignDatabase.h"
#include "core/NoteStore.h"
#include "core/WorkProgress.h"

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

// Column positions looked up by name once per query.
struct Columns {
    int Priority, Category, Title, Details, Stage, Progress, EntryDate, DueDate, StartedDate, CompletionDate;

    explicit Columns(const SqliteStatement& q)
        : Priority(q.columnIndex("Priority")), Category(q.columnIndex("Category")), Title(q.columnIndex("Title")),
          Details(q.columnIndex("Details")), Stage(q.columnIndex("Stage")), Progress(q.columnIndex("Progress")),
          EntryDate(q.columnIndex("EntryDate")), DueDate(q.columnIndex("DueDate")),
          StartedDate(q.columnIndex("StartedDate")), CompletionDate(q.columnIndex("CompletionDate"))
    {
    }

    ReportRow Read(const SqliteStatement& q) const
    {
        return {q.columnInt64(Priority),   q.columnInt64(Category),     q.columnText(Title),     q.columnText(Details),
                q.columnInt64(Stage),      q.columnInt64(Progress),     q.columnText(EntryDate), q.columnText(DueDate),
                q.columnText(StartedDate), q.columnText(CompletionDate)};
    }
};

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
    SqliteDatabase& db = foreign.connection();
    result.status = ReportRows::Status::QueryFailed;
    // An empty query gives no result at all, not an empty one.
    if (input.Sql.trimmed().isEmpty())
        return result;
    try {
        // The same bounds as the load; the sort of a query keeps its rows in
        // memory, within a bound, never in a temporary file that could fill the disk.
        NoteStore::ReadBounds bounds(db, limits);
        db.exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
        const SqliteMemoryBound memory(bounds.limits().queryMemory);
        SqliteStatement query(db.handle(), input.Sql);
        const Columns columns(query);
        while (query.step()) {
            result.rows.append(columns.Read(query));
            const ReportRow& row = result.rows.constLast();
            bounds.Count(row.Title.size() + row.Details.size() + row.EntryDate.size() + row.DueDate.size()
                         + row.StartedDate.size() + row.CompletionDate.size());
            if (!KeepGoing(progress, result.rows.size(), 0)) {
                result.status = ReportRows::Status::Cancelled;
                result.rows.clear();
                return result;
            }
        }
    } catch (const SqliteError& error) {
        result.error = error.message();
        result.rows.clear();
        return result;
    }
    result.status = ReportRows::Status::Read;
    return result;
}
