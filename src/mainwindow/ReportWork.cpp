#include "mainwindow/ReportWork.h"

ReportRows ReportWork::ReadRows(const ReportInput& input, WorkProgress& progress)
{
    progress.Begin(BusyWork::ItemsRead);
    return BusyWork::Compute(progress, [&] { return ReadReportRows(input, &progress); });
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
            return {Outcome::Status::Failed, result.Message()};
        progress.Begin(BusyWork::ItemsWritten);
        const auto written = write(result.rows);
        if (written)
            return {};
        if (progress.Cancelled())
            return {Outcome::Status::Cancelled, {}};
        return {Outcome::Status::Failed, QStringLiteral("Export failed: ") + written.error().message};
    });
}
