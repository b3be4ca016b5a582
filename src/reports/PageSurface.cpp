#include "reports/PageSurface.h"

#include "core/FontFallback.h"

#include <QPagedPaintDevice>
#include <QTextLayout>

#include <algorithm>

namespace {

QFont ReportFont()
{
    QFont font = WithFallback(QFont(QString::fromLatin1(ReportFontFamily)),
                              {QString::fromLatin1(ReportEmojiFamily), QString::fromLatin1(ReportCjkFamily)});
    font.setPointSize(ReportFontPoints);
    return font;
}

// On a page one unit is one point, so the page's pixel size is its point size.
QFont PageFont()
{
    QFont font = ReportFont();
    font.setPixelSize(ReportFontPoints);
    return font;
}

// Tab stops where Qt puts them by default on a PDF page of 72 dots per
// inch drawn from a screen of 96.
constexpr double TabPoints = 60;

// Qt scales a tab stop distance by the device's resolution over the
// screen's, so the distance that puts the stops TabPoints apart on the
// device is measured there.
double TabDistance(const QFont& font, QPaintDevice* device)
{
    QTextLayout probe(QStringLiteral("\tx"), font, device);
    QTextOption option;
    option.setTabStopDistance(TabPoints);
    probe.setTextOption(option);
    probe.beginLayout();
    const QTextLine line = probe.createLine();
    probe.endLayout();
    return TabPoints * TabPoints / line.cursorToX(1);
}

// More characters than a line of the page can show, unless most of them
// take no room; drawing no more keeps any text's layout small.
constexpr qsizetype LineCharacters = 4096;

// The text's first characters, a surrogate pair never split.
QString Prefix(const QString& text, qsizetype size)
{
    if (size >= text.size())
        return text;
    return text.left(text.at(size).isLowSurrogate() ? size - 1 : size);
}

// Labels, names, dates and numbers: short texts that come back on every
// block, worth measuring and shaping once. Control characters are left to
// the painter, which treats them its own way.
bool Repeats(const QString& text)
{
    return text.size() <= 16 && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c < u' '; });
}

// Drops a cache that has grown past what the repeating texts fill.
template <class Cache>
void Bound(Cache& cache)
{
    if (cache.size() >= 1024)
        cache.clear();
}

QImage PointImage()
{
    QImage image(1, 1, QImage::Format_ARGB32);
    const int dotsPerMeter = qRound(72 / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

}

TextMeasure::TextMeasure(const QFont& font, QPaintDevice* device)
    : m_font(font), m_device(device), m_metrics(font, device), m_tabDistance(TabDistance(font, device))
{
}

QTextOption TextMeasure::Option(QTextOption::WrapMode wrap) const
{
    // Every line starts at the left edge, whatever the direction of its text.
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(wrap);
    option.setTabStopDistance(m_tabDistance);
    return option;
}

double TextMeasure::StringWidth(const QString& text) const
{
    if (!Repeats(text))
        return m_metrics.horizontalAdvance(text);
    if (const auto known = m_widths.constFind(text); known != m_widths.cend())
        return *known;
    Bound(m_widths);
    return m_widths[text] = m_metrics.horizontalAdvance(text);
}

std::unique_ptr<QTextLayout> TextMeasure::Wrap(const QString& text, double width, int maxLines) const
{
    QString lines = Prefix(text, maxLines * LineCharacters);
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(lines, m_font, m_device);
    // Keeps the shaped glyphs, so drawing does not shape the text again.
    layout->setCacheEnabled(true);
    layout->setTextOption(Option(QTextOption::WrapAtWordBoundaryOrAnywhere));
    layout->beginLayout();
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, i * TextHeight()));
    }
    layout->endLayout();
    return layout;
}

PageSurface::PageSurface(QPagedPaintDevice& device) : m_device(device), m_measure(PageFont(), &device)
{
    if (!m_painter.begin(&device))
        return;
    const double scale = device.logicalDpiX() / 72.0;
    m_painter.scale(scale, scale);
    m_width = device.width() / scale;
    m_height = device.height() / scale;
    m_painter.setFont(PageFont());
    // The pen a painter starts with never reaches the PDF engine, which then
    // draws the first line as a hairline; setting the same pen again is
    // ignored, so it goes by way of another one.
    m_painter.setPen(Qt::NoPen);
    m_painter.setPen(QPen(Qt::black, 1));
}

void PageSurface::SetBold(bool bold)
{
    QFont font = m_painter.font();
    font.setBold(bold);
    m_painter.setFont(font);
}

void PageSurface::DrawText(const QString& text, double x, double y)
{
    const QString shown = Prefix(text, LineCharacters);
    if (Repeats(shown))
        DrawLayout(Shaped(shown), x, y);
    // The painter's own tab stops grow with the device's resolution.
    else if (shown.contains(QLatin1Char('\t')))
        DrawLayout(*Line(shown), x, y);
    else
        m_painter.drawText(QPointF(x, y), shown);
}

std::unique_ptr<QTextLayout> PageSurface::Line(const QString& text) const
{
    auto layout = std::make_unique<QTextLayout>(text, m_painter.font(), &m_device);
    layout->setCacheEnabled(true);
    // One line, from left to right, as the painter draws a text.
    QTextOption option = m_measure.Option(QTextOption::NoWrap);
    option.setTextDirection(m_painter.layoutDirection());
    layout->setTextOption(option);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

const QTextLayout& PageSurface::Shaped(const QString& text)
{
    auto& cache = m_shaped[m_painter.font().bold()];
    if (const auto known = cache.constFind(text); known != cache.cend())
        return **known;
    Bound(cache);
    return *cache.insert(text, Line(text)).value();
}

void PageSurface::DrawLayout(const QTextLayout& layout, double x, double y)
{
    if (layout.lineCount() == 0)
        return;
    layout.draw(&m_painter, QPointF(x, y - layout.lineAt(0).ascent()));
}

void PageSurface::SetPenWidth(double width)
{
    QPen pen = m_painter.pen();
    pen.setWidthF(width);
    m_painter.setPen(pen);
}

void PageSurface::DrawLine(double x1, double y1, double x2, double y2)
{
    m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PageSurface::NextPage()
{
    m_device.newPage();
}

MeasuringSurface::MeasuringSurface() : m_image(PointImage()), m_measure(ReportFont(), &m_image) {}
