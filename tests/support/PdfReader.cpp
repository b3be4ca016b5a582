/*
 * Reads back PDF files that report tests wrote, through Poppler: ReadPdf turns each page into its
 * size and its words with their boxes, which PdfPage then searches by exact text, while
 * ReadPdfInfo takes the title and font names and RenderArea draws part of a page to pixels for
 * DarkPixels to count. Every function loads the file anew from its path and they share no state; a
 * file Poppler can't load yields an empty list, info or image.
 */
#include "support/PdfReader.h"

#include <QFontMetricsF>
#include <QTest>

#include <poppler-qt6.h>

namespace TestSupport {

QList<PdfWord> PdfPage::Words(const QString& text) const
{
    QList<PdfWord> found;
    // Only exact, case-sensitive equality with a whole box's text counts as a match.
    for (const PdfWord& word : words)
        if (word.text == text)
            found.append(word);
    return found;
}

PdfWord PdfPage::Word(const QString& text) const
{
    const QList<PdfWord> found = Words(text);
    if (found.size() != 1) {
        QTest::qFail(qPrintable(QStringLiteral("\"%1\" is on the page %2 times").arg(text).arg(found.size())), __FILE__,
                     __LINE__);
        // qFail records the failure but does not leave the caller, which goes on with an empty
        // word.
        return {};
    }
    return found.first();
}

QStringList PdfPage::Texts() const
{
    QStringList texts;
    for (const PdfWord& word : words)
        texts.append(word.text);
    return texts;
}

QList<PdfPage> ReadPdf(const QString& path)
{
    QList<PdfPage> pages;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    // A locked file is treated like an unreadable one and gives no pages.
    if (!document || document->isLocked())
        return pages;
    for (int i = 0; i < document->numPages(); ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        PdfPage read{.size = page->pageSizeF()};
        for (const auto& box : page->textList())
            read.words.append({.text = box->text(), .box = box->boundingBox()});
        pages.append(read);
    }
    return pages;
}

PdfDocumentInfo ReadPdfInfo(const QString& path)
{
    PdfDocumentInfo info;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked())
        return info;
    info.title = document->info(QStringLiteral("Title"));
    for (const Poppler::FontInfo& font : document->fonts())
        info.fonts.append(font.name());
    return info;
}

QImage RenderArea(const QString& path, int page, const QRectF& area, double pixelsPerPoint)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || page >= document->numPages())
        return {};
    document->setRenderHint(Poppler::Document::Antialiasing, false);
    // Points become pixels by scaling: at 4 pixels per point the area at (10, 20) of 30 by 40
    // points is the pixel rectangle at (40, 80) of 120 by 160, drawn at 288 dpi since a point is
    // 1/72 inch.
    const QRect pixels = QRectF(area.topLeft() * pixelsPerPoint, area.size() * pixelsPerPoint).toRect();
    const double dpi = 72 * pixelsPerPoint;
    return document->page(page)->renderToImage(dpi, dpi, pixels.x(), pixels.y(), pixels.width(), pixels.height());
}

int DarkPixels(const QImage& image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

static double Width(const QString& text, bool bold)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(12);
    font.setBold(bold);
    return QFontMetricsF(font).horizontalAdvance(text);
}

double PlainWidth(const QString& text)
{
    return Width(text, false);
}

double BoldWidth(const QString& text)
{
    return Width(text, true);
}

}
