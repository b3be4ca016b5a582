#pragma once

// Runs the printed and PDF reports on a real database file, answering their
// dialogs from a script, and reads what they drew back from the PDF.

#include "core/NoteStore.h"
#include "mainwindow/ReportCommands.h"
#include "printing/PrintedReport.h"
#include "reports/PdfReport.h"
#include "reports/ReportQuery.h"
#include "support/PdfReader.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreFixtures.h"

#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace TestSupport {

enum class Writer { Print, Pdf };

inline NotePtr Item(const QString& title, qint64 priority = 0, const QString& details = QString())
{
    auto note = std::make_shared<Note>();
    note->Title = title;
    note->Priority = priority;
    note->Details = details;
    return note;
}

// A details text of the given number of lines.
inline QString Lines(int count)
{
    return QStringList(count, QStringLiteral("line")).join(QLatin1Char('\n'));
}

struct ReportFixture {
    QTemporaryDir dir;
    ScriptedDialogs* dialogs = &ScriptedDialogs::Install();

    QString Database() const { return dir.filePath(QStringLiteral("Notes.sqlite")); }
    QString Output() const { return dir.filePath(QStringLiteral("report.pdf")); }

    void Store(const NoteList& notes) const { QVERIFY(NoteStore::Rewrite(Database(), notes)); }

    // Enough items for a document of several pages, past a small size limit.
    void StoreManyItems() const
    {
        NoteList notes;
        for (int i = 0; i < 400; ++i)
            notes.append(Item(QStringLiteral("Item %1").arg(i), i % 10, Lines(i % 4)));
        Store(notes);
    }

    // A place a writer cannot write for the fault: "folder" in place of the
    // output; "unwritable", a regular file where its folder belongs (root
    // writes through any mode bits, but nothing can be made under a file);
    // else the output itself, holding last week's report.
    QString FaultyOutput(const QString& fault) const
    {
        if (fault == QLatin1String("folder")) {
            QDir().mkpath(Output());
            return Output();
        }
        if (fault == QLatin1String("unwritable")) {
            WriteBytes(dir.filePath(QStringLiteral("locked")), "a file, not a folder");
            return dir.filePath(QStringLiteral("locked/report.pdf"));
        }
        WriteBytes(Output(), "last week's report");
        return Output();
    }

    ReportInput Input(const QString& name, const QString& sql = *ReportQueryText(5)) const
    {
        return {Database(), sql, name};
    }

    // Runs a writer whose dialog chooses Output(), and reads the file back.
    QList<PdfPage> Run(Writer writer, const QString& name = QStringLiteral("Team"),
                       const QPageSize& paper = QPageSize(QPageSize::Letter))
    {
        QFile::remove(Output());
        if (writer == Writer::Print) {
            dialogs->printerAnswers.push_back(ScriptedDialogs::PdfPrinter(Output(), paper));
            PrintReports(Input(name));
        } else {
            dialogs->fileAnswers = {Output()};
            ExportReportPDF(Input(name));
        }
        return ReadPdf(Output());
    }
};

}
