#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <optional>

namespace TestSupport {

// A word of a PDF page as Poppler reads it, in points from the page's top left.
struct PdfWord {
    QString text;
    QRectF box;

    double Left() const { return box.left(); }
    double Right() const { return box.right(); }
    // Poppler's box runs down to the face's descent below the baseline; for
    // the reports' 12-point regular face that is 0.299 of 12 points, for the
    // bold face 0.1 of a point more.
    double Baseline() const { return box.bottom() - 0.299 * 12; }
};

struct PdfPage {
    QSizeF size;
    QList<PdfWord> words; // in reading order

    // Every word with this text, in reading order.
    QList<PdfWord> Words(const QString& text) const;
    // The only word with this text; fails the running test otherwise.
    PdfWord Word(const QString& text) const;
    QStringList Texts() const;
};

// Every page of a PDF file; nothing when it can't be read.
QList<PdfPage> ReadPdf(const QString& path);

// What a reader shows of a PDF file beside its words.
struct PdfDocumentInfo {
    QString title;
    QStringList fonts; // the names of the fonts its pages use
};
PdfDocumentInfo ReadPdfInfo(const QString& path);

// An area of a page, given in points, as Poppler draws it at pixelsPerPoint
// pixels to the point; a null image when it can't be read.
QImage RenderArea(const QString& path, int page, const QRectF& area, double pixelsPerPoint);

// How many pixels of an image are dark: ink.
int DarkPixels(const QImage& image);

// Widths of text in the reports' font as set in a PDF at 72 dots per inch,
// independent of any device: plain and bold "Helvetica" of 12 pixels.
double PlainWidth(const QString& text);
double BoldWidth(const QString& text);

}
