#pragma once

#include "core/Result.h"
#include "reports/ReportQuery.h"

#include <QString>
#include <QStringList>

class WorkProgress;

// Why no workbook was written, and in which part: setting up the workbook or
// its sheet (a failure told as it is), or writing it (the file's, the
// writer's own or a cancel: told after the command's "Export failed: ").
struct SpreadsheetFailure : Failure {
    enum class Part { Setup, Write };
    Part part = Part::Write;
};

// Writes the workbook beside the file and renames it into place once
// complete, never when progress is cancelled; counts the rows into progress.
// Gives the cells whose text was changed ("D7: text cut to 32767 characters",
// in cell order), or why nothing was written.
Result<QStringList, SpreadsheetFailure> WriteSpreadsheetReport(const QString& path, const QString& name,
                                                               const QList<ReportRow>& rows,
                                                               WorkProgress* progress = nullptr);
