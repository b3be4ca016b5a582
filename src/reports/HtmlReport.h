#pragma once

#include "core/Result.h"
#include "reports/ReportQuery.h"

#include <QByteArray>
#include <QString>

class WorkProgress;

// The text with "&", "<", ">" and the double quote written as entities.
QString EncodeHTML(const QString& text);

// The whole page in UTF-8, its lines ended with LF. Counts the rows written
// into progress, when given, and stops short when it is cancelled.
QByteArray HtmlReportPage(const QString& name, const QList<ReportRow>& rows, WorkProgress* progress = nullptr);

// Writes the page beside the file and renames it into place once complete,
// never when progress is cancelled; the reason when it could not.
Result<void> WriteHtmlReport(const QString& path, const QString& name, const QList<ReportRow>& rows,
                             WorkProgress* progress = nullptr);
