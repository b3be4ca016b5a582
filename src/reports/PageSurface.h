#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextOption>

#include <memory>

class QPagedPaintDevice;
class QTextLayout;

// The reports' font: "Helvetica" at 12 points. What it lacks comes first
// from an outline emoji font: the system's fallback may be a colour bitmap
// font, whose glyphs a PDF reader or a printer leaves blank. Chinese,
// Japanese and Korean come next from a face that gives each glyph to one
// character: Qt's PDF writer maps a glyph back to the lowest character
// giving it, and Noto Sans CJK gives hundreds of ideographs' glyphs to
// radicals too, so their text would read as radicals.
inline constexpr char ReportFontFamily[] = "Helvetica";
inline constexpr char ReportEmojiFamily[] = "Symbola";
inline constexpr char ReportCjkFamily[] = "WenQuanYi Micro Hei";
inline constexpr int ReportFontPoints = 12;

// Measures text in one font on one device.
class TextMeasure {
public:
    TextMeasure(const QFont& font, QPaintDevice* device);

    // The height of one line.
    double TextHeight() const { return m_metrics.height(); }
    // How a text is laid out on this device: from the left, with a tab stop
    // every 60 points from its start.
    QTextOption Option(QTextOption::WrapMode wrap) const;
    // The width of the text drawn on one line.
    double StringWidth(const QString& text) const;
    // The text broken at its own line breaks and wrapped at width, one line
    // every TextHeight() from the top; the first line's top is at 0. Its
    // height is its line count times TextHeight(). No more than maxLines
    // lines are laid out, from no more of the text than they can show.
    std::unique_ptr<QTextLayout> Wrap(const QString& text, double width, int maxLines) const;

private:
    QFont m_font;
    QPaintDevice* m_device;
    QFontMetricsF m_metrics;
    double m_tabDistance;
    mutable QHash<QString, double> m_widths; // of the short texts that repeat
};

// The page of a printer or PDF writer, in the reports' font, measured in
// points whatever the device's resolution.
class PageSurface {
public:
    // Starts painting on the first page; IsActive() tells whether the device
    // took it.
    explicit PageSurface(QPagedPaintDevice& device);

    bool IsActive() const { return m_painter.isActive(); }
    double Width() const { return m_width; }
    double Height() const { return m_height; }
    double TextHeight() const { return m_measure.TextHeight(); }
    // Measures on the page itself.
    const TextMeasure& Measure() const { return m_measure; }

    void SetBold(bool bold);
    // Draws text on one line, its baseline at y, as far as a line can show it.
    void DrawText(const QString& text, double x, double y);
    // Draws wrapped text with its first baseline at y.
    void DrawLayout(const QTextLayout& layout, double x, double y);
    double PenWidth() const { return m_painter.pen().widthF(); }
    void SetPenWidth(double width);
    void DrawLine(double x1, double y1, double x2, double y2);
    void NextPage();
    // Finishes the document; false when the device failed.
    bool End() { return m_painter.end(); }

private:
    // The text shaped on one line in the current font.
    std::unique_ptr<QTextLayout> Line(const QString& text) const;
    // The text shaped once, for a text that repeats.
    const QTextLayout& Shaped(const QString& text);

    QPagedPaintDevice& m_device;
    QPainter m_painter;
    QHash<QString, std::shared_ptr<QTextLayout>> m_shaped[2]; // plain, bold
    double m_width = 0;
    double m_height = 0;
    TextMeasure m_measure;
};

// An off-screen picture of 1 x 1 pixels at 72 dots per inch, so its pixel is
// the PDF page's point, measuring in the reports' font.
class MeasuringSurface {
public:
    MeasuringSurface();
    const TextMeasure& Measure() const { return m_measure; }

private:
    QImage m_image;
    TextMeasure m_measure;
};
