#pragma once

#include <QtGlobal>

#include <array>

// The one table of the report items: the menu bar builds its submenus from
// it and the main window binds each item to its command.

enum class ReportKind { Print, Excel, Html, Pdf };

// The item captions of every report submenu, and the query selector each
// item stands for: its category, 5 for all.
inline constexpr std::array<const char*, 6> ReportCaptions{"All",        "Ideas Only",   "Tasks Only", "Reminders Only",
                                                           "Notes Only", "Projects Only"};
inline constexpr std::array<qint64, 6> ReportSelectors{5, 0, 1, 2, 3, 4};

struct ReportSubmenu {
    ReportKind kind;
    const char* parent;
    const char* caption;
    // The parent's item index; only the workbook's parent has one.
    int index = -1;
    std::array<const char*, 6> items;
};

// In the order of the File menu.
inline constexpr std::array<ReportSubmenu, 4> ReportSubmenus{{
    {.kind = ReportKind::Print,
     .parent = "FilePrintReport",
     .caption = "Print Report",
     .items = {"PrintReportAll", "PrintReportIdeasOnly", "PrintReportTasksOnly", "PrintReportRemindersOnly",
               "PrintReportNotesOnly", "PrintReportProjectsOnly"}},
    {.kind = ReportKind::Excel,
     .parent = "FileExportToExcel",
     .caption = "Export Report to Excel",
     .index = 1,
     .items = {"ExporttoExcelAll", "ExporttoExcelIdeasOnly", "ExporttoExcelTasksOnly", "ExporttoExcelRemindersOnly",
               "ExportReporttoExcelNotesOnly", "ExportReporttoExcelProjectsOnly"}},
    {.kind = ReportKind::Html,
     .parent = "FileExporttoHTML",
     .caption = "Export Report to HTML",
     .items = {"ExporttoHTMLAll", "ExporttoHTMLIdeasOnly", "ExporttoHTMLTasksOnly", "ExporttoHTMLRemindersOnly",
               "ExportReporttoHTMLNotesOnly", "ExportReporttoHTMLProjectsOnly"}},
    {.kind = ReportKind::Pdf,
     .parent = "FileExporttoPDF",
     .caption = "Export Report to PDF",
     .items = {"ExporttoPDFAll", "ExporttoPDFIdeasOnly", "ExporttoPDFTasksOnly", "ExporttoPDFRemindersOnly",
               "ExportReporttoPDFNotesOnly", "ExportReporttoPDFProjectsOnly"}},
}};
