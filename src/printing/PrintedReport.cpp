#include "printing/PrintedReport.h"

#include "core/WholeFile.h"
#include "reports/ReportLayout.h"

#include <QPrinter>

#include <algorithm>
#include <unistd.h>

namespace {

Result<void> Print(QPrinter& printer, const QString& name, const QList<ReportRow>& rows, WorkProgress* progress)
{
    // A cancel aborts the printer's job, which then prints none of it where the
    // platform supports that; a file being written is discarded by its writer.
    auto drawn =
        DrawReport(printer, name, rows, DatePlacement::Fixed, nullptr, progress, [&printer] { printer.abort(); });
    if (drawn && printer.printerState() == QPrinter::Error)
        return Failure{QStringLiteral("the printer reported an error")};
    return drawn;
}

// The printer's PDF engine does not check its writes: on a full disk it
// leaves a cut-off file and says it printed. A whole file ends with the
// offset of its cross-reference table, and the table stands there.
bool IsComplete(const WholeFile& file)
{
    const off_t size = ::lseek(file.FileDescriptor(), 0, SEEK_END);
    QByteArray tail(64, Qt::Uninitialized);
    const ssize_t got = ::pread(file.FileDescriptor(), tail.data(), size_t(tail.size()), std::max<off_t>(0, size - 64));
    tail.truncate(std::max<ssize_t>(0, got));
    const qsizetype at = tail.lastIndexOf("startxref");
    if (at < 0 || !tail.trimmed().endsWith("%%EOF"))
        return false;
    bool number = false;
    const qint64 table = tail.mid(at + 9).replace("%%EOF", "").trimmed().toLongLong(&number);
    QByteArray found(4, Qt::Uninitialized);
    return number && ::pread(file.FileDescriptor(), found.data(), 4, off_t(table)) == 4 && found == "xref";
}

// Printing into a file writes a file without a name in the chosen file's
// folder, which replaces the chosen file only when complete; a cancelled or
// failed print discards it.
Result<void> PrintToFile(QPrinter& printer, const QString& name, const QList<ReportRow>& rows, WorkProgress* progress)
{
    const QString chosen = printer.outputFileName();
    WholeFile file;
    if (auto opened = file.Open(chosen); !opened)
        return opened;
    printer.setOutputFileName(file.Path());
    auto printed = Print(printer, name, rows, progress);
    printer.setOutputFileName(chosen);
    if (!printed)
        return printed;
    if (!IsComplete(file)) {
        if (auto growth = file.CanGrow(); !growth)
            return growth;
        return Failure{QStringLiteral("the printed file came out incomplete")};
    }
    return file.Commit(progress);
}

}

Result<void> WritePrintedReport(QPrinter& printer, const QString& name, const QList<ReportRow>& rows,
                                WorkProgress* progress)
{
    // The layout's margins are measured from the paper's edges.
    printer.setFullPage(true);
    // The name a print queue shows for the job.
    printer.setDocName(ReportTitle(name));
    return printer.outputFileName().isEmpty() ? Print(printer, name, rows, progress)
                                              : PrintToFile(printer, name, rows, progress);
}
