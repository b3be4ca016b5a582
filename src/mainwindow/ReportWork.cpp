/*
 * Runs the report commands' reads and writes on a worker through BusyWork::Compute, announcing
 * each phase to the progress with Begin before it starts. ReadRows only reads, while ReadAndWrite
 * does both phases in a single Compute call and folds the results into an Outcome.
 */
#include "mainwindow/ReportWork.h"

ReportRows ReportWork::ReadRows(const ReportInput& input, WorkProgress& progress)
{
    progress.Begin(BusyWork::ItemsRead);
    return BusyWork::Compute(progress, [&] { return ReadReportRows(input, &progress); });
}

QString ReportWork::ReadFailureMessage(const ReportRows& rows, const QString& connectFailed)
{
    // Only ConnectFailed takes the caller's prefix; every other status that is not Read is worded
    // "Query failed: ".
    return (rows.status == ReportRows::Status::ConnectFailed ? connectFailed : QStringLiteral("Query failed: "))
           + rows.error;
}

ReportWork::Outcome ReportWork::ReadAndWrite(const ReportInput& input, WorkProgress& progress,
                                             const std::function<Result<void>(const QList<ReportRow>&)>& write)
{
    progress.Begin(BusyWork::ItemsRead);
    return BusyWork::Compute(progress, [&]() -> Outcome {
        const ReportRows result = ReadReportRows(input, &progress);
        if (result.status == ReportRows::Status::Cancelled)
            return {Outcome::Status::Cancelled, {}};
        if (result.status != ReportRows::Status::Read)
            return {Outcome::Status::Failed, ReadFailureMessage(result)};
        progress.Begin(BusyWork::ItemsWritten);
        const auto written = write(result.rows);
        // A successful write returns the default Outcome, whose status is Done.
        if (written)
            return {};
        // A write that fails once the progress is cancelled counts as a cancel, not a failure.
        if (progress.Cancelled())
            return {Outcome::Status::Cancelled, {}};
        return {Outcome::Status::Failed, ExportFailed + written.error().message};
    });
}
