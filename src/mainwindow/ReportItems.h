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
    std::array<const char*, 6> items;
};

// In the order of the File menu.
inline constexpr std::array<ReportSubmenu, 4> ReportSubmenus{{
    {ReportKind::Print,
     "FilePrintReport",
     "Print Report",
     {"PrintReportAll", "PrintReportIdeasOnly", "PrintReportTasksOnly", "PrintReportRemindersOnly",
      "PrintReportNotesOnly", "PrintReportProjectsOnly"}},
    {ReportKind::Excel,
     "FileExportToExcel",
     "Export Report to Excel",
     {"ExporttoExcelAll", "ExporttoExcelIdeasOnly", "ExporttoExcelTasksOnly", "ExporttoExcelRemindersOnly",
      "ExportReporttoExcelNotesOnly", "ExportReporttoExcelProjectsOnly"}},
    {ReportKind::Html,
     "FileExporttoHTML",
     "Export Report to HTML",
     {"ExporttoHTMLAll", "ExporttoHTMLIdeasOnly", "ExporttoHTMLTasksOnly", "ExporttoHTMLRemindersOnly",
      "ExportReporttoHTMLNotesOnly", "ExportReporttoHTMLProjectsOnly"}},
    {ReportKind::Pdf,
     "FileExporttoPDF",
     "Export Report to PDF",
     {"ExporttoPDFAll", "ExporttoPDFIdeasOnly", "ExporttoPDFTasksOnly", "ExporttoPDFRemindersOnly",
      "ExportReporttoPDFNotesOnly", "ExportReporttoPDFProjectsOnly"}},
}};
