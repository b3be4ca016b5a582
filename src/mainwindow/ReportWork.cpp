#include "mainwindow/ReportWork.h"

ReportRows ReportWork::ReadRows(const ReportInput& input, WorkProgress& progress)
{
    progress.Begin(BusyWork::ItemsRead);
    return BusyWork::Result(progress, [&] { return ReadReportRows(input, &progress); });
}

QString ReportWork::ReadFailureMessage(const ReportRows& rows, const QString& connectFailed)
{
    return (rows.status == ReportRows::Status::ConnectFailed ? connectFailed : QStringLiteral("Query failed: "))
           + rows.error;
}

ReportWork::End ReportWork::ReadAndWrite(const ReportInput& input, WorkProgress& progress,
                                         const std::function<Result<void>(const QList<ReportRow>&)>& write)
{
    progress.Begin(BusyWork::ItemsRead);
    return BusyWork::Result(progress, [&]() -> End {
        const ReportRows result = ReadReportRows(input, &progress);
        if (result.status == ReportRows::Status::Cancelled)
            return {End::Status::Cancelled, {}};
        if (result.status != ReportRows::Status::Read)
            return {End::Status::Failed, ReadFailureMessage(result)};
        progress.Begin(BusyWork::ItemsWritten);
        const auto written = write(result.rows);
        if (written)
            return {};
        if (progress.Cancelled())
            return {End::Status::Cancelled, {}};
        return {End::Status::Failed, ExportFailed + written.error().message};
    });
}
