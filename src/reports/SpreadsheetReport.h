#pragma once

#include "core/Result.h"
#include "reports/ReportQuery.h"

#include <QString>
#include <QStringList>

class WorkProgress;

// Writes the workbook beside the file and renames it into place once
// complete, never when progress is cancelled; counts the rows into progress.
// Gives the cells whose text was changed ("D7: text cut to 32767 characters",
// in cell order), or the whole message when nothing was written.
Result<QStringList> WriteSpreadsheetReport(const QString& path, const QString& name, const QList<ReportRow>& rows,
                                           WorkProgress* progress = nullptr);
