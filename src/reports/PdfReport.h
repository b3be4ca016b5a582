#pragma once

#include "core/Result.h"
#include "reports/ReportQuery.h"

class WorkProgress;

// Writes the rows as a PDF file of Letter pages. The file is replaced only
// when the whole document was written; never when progress is cancelled.
// Returns the reason when it failed.
Result<void> WritePdfReport(const QString& path, const QString& name, const QList<ReportRow>& rows,
                            WorkProgress* progress = nullptr);
