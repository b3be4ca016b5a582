#pragma once

#include "core/Result.h"
#include "reports/ReportQuery.h"

class QPrinter;
class WorkProgress;

// Prints the rows on the whole page of printer, counting them into progress
// when given. Returns the reason when it failed or was cancelled.
Result<void> WritePrintedReport(QPrinter& printer, const QString& name, const QList<ReportRow>& rows,
                                WorkProgress* progress = nullptr);
