#pragma once

#include "reports/ReportQuery.h"

// The report commands: each asks for its file or printer, reads the rows,
// writes them and ends with a message, the preview or the opened page.
// Failures end them with a message; a cancel silently.

// The printed report: reads the rows, then asks for a printer in the print
// dialog and prints them.
void PrintReports(const ReportInput& input);

// The PDF report: asks for a file in the save dialog, reads the rows, writes
// the file and shows it in the preview window.
void ExportReportPDF(const ReportInput& input);

// The HTML report: save dialog, rows, page, then the page opened.
void ExportReportHTML(const ReportInput& input);

// The spreadsheet report: rows, save dialog, workbook, messages.
void ExportReportToExcel(const ReportInput& input);
