#pragma once

#include <QPageSize>
#include <QPrinter>

#include <memory>

namespace TestSupport {

// A printer that prints into a PDF file, for reading the printout back.
inline std::unique_ptr<QPrinter> PdfPrinter(const QString& path, const QPageSize& paper = QPageSize(QPageSize::Letter))
{
    // High resolution, so a painter that is not scaled to points shows.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(paper);
    return printer;
}

}
