// The report commands of the main window: each stores the query of its
// category, then runs its report writer.
#include "mainwindow/NotesWindow.h"

#include "app/App.h"
#include "core/FileError.h"
#include "reports/HtmlReport.h"
#include "reports/PdfReport.h"
#include "reports/PrintedReport.h"
#include "reports/SpreadsheetReport.h"
#include "widgets/TextField.h"

namespace {

using Writer = void (NotesWindow::*)();

struct ReportCommand {
    const char* item;
    qint64 selector;
    Writer writer;
};

// In the order the menu binds them; the selector is the category, 5 for all.
const ReportCommand ReportCommands[] = {
    {"ExporttoPDFAll", 5, &NotesWindow::ExportReportPDF},
    {"ExporttoPDFIdeasOnly", 0, &NotesWindow::ExportReportPDF},
    {"ExporttoPDFTasksOnly", 1, &NotesWindow::ExportReportPDF},
    {"ExporttoPDFRemindersOnly", 2, &NotesWindow::ExportReportPDF},
    {"ExporttoExcelAll", 5, &NotesWindow::ExportReportToExcel},
    {"ExporttoExcelIdeasOnly", 0, &NotesWindow::ExportReportToExcel},
    {"ExporttoExcelTasksOnly", 1, &NotesWindow::ExportReportToExcel},
    {"ExporttoExcelRemindersOnly", 2, &NotesWindow::ExportReportToExcel},
    {"ExporttoHTMLAll", 5, &NotesWindow::ExportReportHTML},
    {"ExporttoHTMLIdeasOnly", 0, &NotesWindow::ExportReportHTML},
    {"ExporttoHTMLTasksOnly", 1, &NotesWindow::ExportReportHTML},
    {"ExporttoHTMLRemindersOnly", 2, &NotesWindow::ExportReportHTML},
    {"PrintReportAll", 5, &NotesWindow::PrintReports},
    {"PrintReportIdeasOnly", 0, &NotesWindow::PrintReports},
    {"PrintReportTasksOnly", 1, &NotesWindow::PrintReports},
    {"PrintReportRemindersOnly", 2, &NotesWindow::PrintReports},
    {"ExportReporttoExcelNotesOnly", 3, &NotesWindow::ExportReportToExcel},
    {"ExportReporttoHTMLNotesOnly", 3, &NotesWindow::ExportReportHTML},
    {"ExportReporttoPDFNotesOnly", 3, &NotesWindow::ExportReportPDF},
    {"PrintReportNotesOnly", 3, &NotesWindow::PrintReports},
    {"PrintReportProjectsOnly", 4, &NotesWindow::PrintReports},
    {"ExportReporttoExcelProjectsOnly", 4, &NotesWindow::ExportReportToExcel},
    {"ExportReporttoHTMLProjectsOnly", 4, &NotesWindow::ExportReportHTML},
    {"ExportReporttoPDFProjectsOnly", 4, &NotesWindow::ExportReportPDF},
};

}

void NotesWindow::AddReportHandlers()
{
    for (const ReportCommand& command : ReportCommands) {
        m_handlers.Bind(QString::fromLatin1(command.item), [this, command] {
            SqlStatement(command.selector);
            (this->*command.writer)();
            return true;
        });
    }
    // The HTML submenu's own item runs whatever query was chosen last.
    m_handlers.Bind(QStringLiteral("FileExportToHTML"), [this] {
        ExportReportHTML();
        return true;
    });
}

void NotesWindow::SqlStatement(qint64 type)
{
    if (const auto text = ReportQueryText(type))
        sql = *text;
}

ReportInput NotesWindow::CurrentReportInput() const
{
    QString database;
    try {
        database = App::Instance().SQLiteFile();
    } catch (const FileError&) {
        // No data folder: the writer's connection then fails with its own message.
    }
    return {database, sql, m_txtName->text()};
}

void NotesWindow::PrintReports()
{
    ::PrintReports(CurrentReportInput());
}

void NotesWindow::ExportReportPDF()
{
    ::ExportReportPDF(CurrentReportInput());
}

void NotesWindow::ExportReportHTML()
{
    ::ExportReportHTML(CurrentReportInput());
}

void NotesWindow::ExportReportToExcel()
{
    ::ExportReportToExcel(CurrentReportInput());
}
