#pragma once

#include "reports/ReportQuery.h"

#include <optional>

class QPrinter;
class WorkProgress;

// The printed report: reads the rows, then asks for a printer in the print
// dialog and prints them. Failures end it with a message; a cancel silently.
void PrintReports(const ReportInput& input);

// Prints the rows on the whole page of printer, counting them into progress
// when given. Returns the reason when it failed or was cancelled.
std::optional<QString> PrintReport(QPrinter& printer, const QString& name, const QList<ReportRow>& rows,
                                   WorkProgress* progress = nullptr);
