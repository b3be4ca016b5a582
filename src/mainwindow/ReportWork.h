#pragma once

#include "core/Result.h"
#include "core/WorkProgress.h"
#include "reports/ReportQuery.h"
#include "widgets/BusyWork.h"

#include <functional>
#include <optional>

// The report commands' long steps, each run on a worker thread while the
// windows keep answering (BusyWork). Only the rows and the chosen file are
// handed over; dialogs, messages and the preview stay with the command.
namespace ReportWork {

// Told before why an export failed.
inline const QString ExportFailed = QStringLiteral("Export failed: ");

// Reads the report's rows. Status Cancelled when the user cancelled.
ReportRows ReadRows(const ReportInput& input, WorkProgress& progress);

// The message of rows that could not be read: after connectFailed when the
// connection failed (the workbook's command words it its own way), else
// after "Query failed: ".
QString ReadFailureMessage(const ReportRows& rows, const QString& connectFailed = QStringLiteral("DB connect error: "));

// Runs a writer on rows already read.
template <class Write>
auto WriteRows(WorkProgress& progress, Write write)
{
    progress.Begin(BusyWork::ItemsWritten);
    return BusyWork::Compute(progress, write);
}

// How a read followed by a write ended.
struct Outcome {
    enum class Status { Done, Failed, Cancelled };
    Status status = Status::Done;
    QString message; // to show when Failed
};

// Reads the rows, then writes them with write (which gives the reason it
// failed), in one run. A writer that fails because the user cancelled ends
// Cancelled; one that finished before the cancel reached it ends Done.
Outcome ReadAndWrite(const ReportInput& input, WorkProgress& progress,
                     const std::function<Result<void>(const QList<ReportRow>&)>& write);

}
