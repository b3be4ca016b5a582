#include "reports/ReportQuery.h"

#include "core/FileCopy.h"
#include "core/Sqlite.h"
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
        return {q.columnInt64(Priority),      q.columnInt64(Category),   q.columnText(Title),
                q.columnText(Details),        q.columnInt64(Stage),      q.columnInt64(Progress),
                q.columnText(EntryDate),      q.columnText(DueDate),     q.columnText(StartedDate),
                q.columnText(CompletionDate)};
    }
};

}

ReportRows ReadReportRows(const ReportInput& input, WorkProgress* progress)
{
    ReportRows result;
    // A pipe or a device would block the open or never end.
    if (auto error = FileCopy::RequireRegularFile(input.DatabasePath)) {
        result.status = ReportRows::Status::ConnectFailed;
        result.error = error->message;
        return result;
    }
    SqliteDatabase db;
    // Read-only: a report never creates or changes the database file. An
    // empty path would open a private temporary database instead.
    if (input.DatabasePath.isEmpty() || !db.open(input.DatabasePath, SqliteDatabase::Mode::ReadOnly)) {
        result.status = ReportRows::Status::ConnectFailed;
        result.error = input.DatabasePath.isEmpty() ? QStringLiteral("unable to open database file") : db.lastError();
        return result;
    }
    result.status = ReportRows::Status::QueryFailed;
    // An empty query gives no result at all, not an empty one.
    if (input.Sql.trimmed().isEmpty())
        return result;
    try {
        SqliteStatement query(db.handle(), input.Sql);
        const Columns columns(query);
        while (query.step()) {
            result.rows.append(columns.Read(query));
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
