#include "printing/PrintedReport.h"

#include "core/WholeFile.h"
#include "reports/ReportLayout.h"

#include <QPrinter>

#include <algorithm>
#include <unistd.h>

namespace {

std::optional<QString> Print(QPrinter& printer, const QString& name, const QList<ReportRow>& rows,
                             WorkProgress* progress)
{
    // A cancel aborts the printer's job, which then prints none of it where the
    // platform supports that; a file being written is discarded by its writer.
    const auto error =
        DrawReport(printer, name, rows, DatePlacement::Fixed, nullptr, progress, [&printer] { printer.abort(); });
    if (!error && printer.printerState() == QPrinter::Error)
        return QStringLiteral("the printer reported an error");
    return error;
}

// The printer's PDF engine does not check its writes: on a full disk it
// leaves a cut-off file and says it printed. A whole file ends with the
// offset of its cross-reference table, and the table stands there.
bool Complete(const WholeFile& file)
{
    const off_t size = ::lseek(file.descriptor(), 0, SEEK_END);
    QByteArray tail(64, Qt::Uninitialized);
    const ssize_t got = ::pread(file.descriptor(), tail.data(), size_t(tail.size()), std::max<off_t>(0, size - 64));
    tail.truncate(std::max<ssize_t>(0, got));
    const qsizetype at = tail.lastIndexOf("startxref");
    if (at < 0 || !tail.trimmed().endsWith("%%EOF"))
        return false;
    bool number = false;
    const qint64 table = tail.mid(at + 9).replace("%%EOF", "").trimmed().toLongLong(&number);
    QByteArray found(4, Qt::Uninitialized);
    return number && ::pread(file.descriptor(), found.data(), 4, off_t(table)) == 4 && found == "xref";
}

// Printing into a file writes a file without a name in the chosen file's
// folder, which replaces the chosen file only when complete; a cancelled or
// failed print discards it.
std::optional<QString> PrintToFile(QPrinter& printer, const QString& name, const QList<ReportRow>& rows,
                                   WorkProgress* progress)
{
    const QString chosen = printer.outputFileName();
    WholeFile file;
    if (const auto error = file.Open(chosen))
        return error->message;
    printer.setOutputFileName(file.path());
    const auto error = Print(printer, name, rows, progress);
    printer.setOutputFileName(chosen);
    if (error)
        return error;
    if (!Complete(file)) {
        const auto growth = file.GrowthError();
        return growth ? growth->message : QStringLiteral("the printed file came out incomplete");
    }
    if (const auto failed = file.Commit())
        return failed->message;
    return std::nullopt;
}

}

Result<void> PrintReport(QPrinter& printer, const QString& name, const QList<ReportRow>& rows, WorkProgress* progress)
{
    // The layout's margins are measured from the paper's edges.
    printer.setFullPage(true);
    // The name a print queue shows for the job.
    printer.setDocName(ReportTitle(name));
    const auto reason = printer.outputFileName().isEmpty() ? Print(printer, name, rows, progress)
                                                           : PrintToFile(printer, name, rows, progress);
    if (reason)
        return FileError{*reason};
    return {};
}
