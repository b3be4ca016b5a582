#pragma once

#include "core/Result.h"
#include "reports/ReportQuery.h"

#include <QString>
#include <QStringList>

struct lxw_worksheet;
struct lxw_format;
class WorkProgress;

// A date text "MM/DD/YYYY" (parts without padding too) as a date cell, or a
// blank cell carrying the format when it names no day of the calendar.
// Returns the writer's error code (0 when the cell was written).
int WriteUSDate(lxw_worksheet* worksheet, lxw_format* format, const QString& text, qint64 column, qint64 row);

// Writes the workbook beside the file and renames it into place once
// complete, never when progress is cancelled; counts the rows into progress.
// Gives the cells whose text was changed ("D7: text cut to 32767 characters",
// in cell order), or the whole message when nothing was written.
Result<QStringList> WriteSpreadsheetReport(const QString& path, const QString& name, const QList<ReportRow>& rows,
                                           WorkProgress* progress = nullptr);
