#pragma once

#include "core/Note.h"
#include "support/StoreFixtures.h"

#include <QDir>
#include <QStringList>

namespace TestSupport {

inline NotePtr Item(const QString& title, qint64 priority = 0, const QString& details = QString())
{
    auto note = std::make_shared<Note>();
    note->Title = title;
    note->Priority = priority;
    note->Details = details;
    return note;
}

// The file name ending of a writer's report: "html", "workbook", "pdf" or "print".
inline QString ReportSuffix(const QString& writer)
{
    return QString::fromLatin1(writer == QLatin1String("html")       ? ".html"
                               : writer == QLatin1String("workbook") ? ".xlsx"
                                                                     : ".pdf");
}

// A details text of the given number of lines.
inline QString Lines(int count)
{
    return QStringList(count, QStringLiteral("line")).join(QLatin1Char('\n'));
}

// Enough items for a document of several pages, past a small size limit.
inline NoteList ManyItems()
{
    NoteList notes;
    for (int i = 0; i < 400; ++i)
        notes.append(Item(QStringLiteral("Item %1").arg(i), i % 10, Lines(i % 4)));
    return notes;
}

// A place in folder a writer cannot write for the fault: "folder" in place of
// report.pdf; "unwritable", a regular file where its folder belongs (root
// writes through any mode bits, but nothing can be made under a file); else
// report.pdf itself, holding last week's report.
inline QString FaultyOutput(const QString& fault, const QString& folder)
{
    const QString output = folder + QStringLiteral("/report.pdf");
    if (fault == QLatin1String("folder")) {
        QDir().mkpath(output);
        return output;
    }
    if (fault == QLatin1String("unwritable")) {
        WriteBytes(folder + QStringLiteral("/locked"), "a file, not a folder");
        return folder + QStringLiteral("/locked/report.pdf");
    }
    WriteBytes(output, "last week's report");
    return output;
}

}
