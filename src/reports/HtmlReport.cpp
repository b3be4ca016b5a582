/*
 * Builds the HTML progress report as UTF-8 bytes and writes it to a file. Encode escapes text in
 * one scan and hands the pieces to a callback, which EncodeHTML uses to build a QString and
 * PageText uses to append straight into its byte buffer. HtmlReportPage writes the head, one card
 * per row through AppendCard, and the closing tags, checking progress before each row.
 * WriteHtmlReport writes nothing when that check was cancelled.
 */
#include "reports/HtmlReport.h"

#include "core/Note.h"
#include "core/WholeFile.h"
#include "core/WorkProgress.h"

#include <QStringEncoder>

#include <array>
#include <charconv>

using namespace Qt::StringLiterals;

namespace {

// Hands `out` the stretches of text to keep and an entity for each character
// to escape, in one pass: the same as the four replacements in turn, because
// "&" comes first. With lineBreaks, every LF (the platform's line ending)
// becomes "<br>", also the one of a CR LF, whose CR stays; so does a lone CR.
template <class Out>
void Encode(QStringView text, bool lineBreaks, Out&& out)
{
    // Index of the first character not yet handed out. A run of plain text goes out only when an
    // escaped character ends it, so "a<b" gives "a", "&lt;", then "b" after the loop.
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QLatin1StringView entity;
        switch (text[i].unicode()) {
        case u'&':
            entity = "&amp;"_L1;
            break;
        case u'<':
            entity = "&lt;"_L1;
            break;
        case u'>':
            entity = "&gt;"_L1;
            break;
        case u'"':
            entity = "&quot;"_L1;
            break;
        // Only LF is matched here, so "\r\n" becomes "\r<br>".
        case u'\n':
            if (lineBreaks)
                entity = "<br>"_L1;
            break;
        default:
            break;
        }
        // Characters with no entity, and LF when lineBreaks is false, stay in the current stretch.
        if (entity.isEmpty())
            continue;
        // Two escaped characters in a row hand out an empty stretch between them.
        out(text.mid(start, i - start));
        out(entity);
        start = i + 1;
    }
    // The rest after the last escape; the whole text when nothing was escaped.
    out(text.mid(start));
}

// The page, built straight in UTF-8.
class PageText {
public:
    // expected is only an estimate; the buffer still grows past it when needed.
    explicit PageText(qsizetype expected) { m_bytes.reserve(expected); }

    PageText& operator<<(QLatin1StringView ascii)
    {
        m_bytes.append(ascii.data(), ascii.size());
        return *this;
    }
    PageText& operator<<(QStringView text)
    {
        const qsizetype at = m_bytes.size();
        // Grows by the encoder's worst case for the text, then cuts back to the end pointer
        // appendToBuffer returns, so only the bytes written stay.
        m_bytes.resize(at + m_utf8.requiredSpace(text.size()));
        m_bytes.truncate(m_utf8.appendToBuffer(m_bytes.data() + at, text) - m_bytes.constData());
        return *this;
    }
    PageText& operator<<(qint64 number)
    {
        // 24 characters hold any qint64 in decimal, sign included; the view ends at the pointer
        // to_chars returns, so no terminator is needed.
        std::array<char, 24> digits;
        return *this << QLatin1StringView(digits.data(),
                                          std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr);
    }
    PageText& Encoded(QStringView text, bool lineBreaks = false)
    {
        Encode(text, lineBreaks, [this](auto piece) { *this << piece; });
        return *this;
    }

    // Moves the bytes out, leaving the page empty.
    QByteArray Take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
    QStringEncoder m_utf8{QStringEncoder::Utf8};
};

// A stage code with no name shows as "Unknown".
QString StageName(qint64 stage)
{
    static const QString unknown = u"Unknown"_s;
    const QString name = NoteCodes::StageName(stage);
    return name.isEmpty() ? unknown : name;
}

void AppendCard(PageText& page, const ReportRow& row)
{
    page << "  <div class=\"card\">\n"
            "    <div class=\"card-header\">Pri: "_L1
         << row.Priority << " | Cat: "_L1 << NoteCodes::CategoryName(row.Category) << " | Title: "_L1;
    // Title, details and dates come from the row and are escaped; only the details turn their line
    // ends into "<br>".
    page.Encoded(row.Title) << "</div>\n"
                               "    <div class=\"card-details\">"_L1;
    page.Encoded(row.Details, true) << "</div>\n"
                                       "    <div class=\"card-footer\">Stage: "_L1
                                    << StageName(row.Stage) << " | Progress: "_L1 << row.Progress << "% | Entry: "_L1;
    page.Encoded(row.EntryDate) << " | Due: "_L1;
    page.Encoded(row.DueDate) << "<br>Started: "_L1;
    page.Encoded(row.StartedDate) << " | Completed: "_L1;
    page.Encoded(row.CompletionDate) << "</div>\n"
                                        "  </div>\n"_L1;
}

}

QString EncodeHTML(const QString& text)
{
    QString encoded;
    encoded.reserve(text.size());
    // Reserving the text's own size suffices when nothing needs escaping, since escaping only
    // lengthens it.
    Encode(text, false, [&encoded](auto piece) { encoded += piece; });
    return encoded;
}

QByteArray HtmlReportPage(const QString& name, const QList<ReportRow>& rows, WorkProgress* progress)
{
    // The name is escaped once and the title used for both the title element and the heading.
    const QString title = EncodeHTML(name) + " Progress Report"_L1;
    // Room for the head plus an estimated 512 bytes per card.
    PageText page(1024 + rows.size() * 512);
    page << "<!DOCTYPE html>\n"
            "<html lang=\"en\">\n"
            "<head>\n"
            "  <meta charset=\"UTF-8\">\n"
            "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
            "  <title>"_L1
         << title
         << "</title>\n"
            "  <style>\n"
            "    body { font-family: sans-serif; margin: 20px; }\n"
            "    .card { border-bottom: 1px solid #ccc; padding: 10px 0; }\n"
            "    .card-header { font-weight: bold; }\n"
            "    .card-details { margin: 5px 0; }\n"
            "    .card-footer { font-size: 0.9em; color: #555; }\n"
            "  </style>\n"
            "</head>\n"
            "<body>\n"
            "  <h1>"_L1
         << title
         << "</h1>\n"
            "  <hr>\n"_L1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A cancel returns an empty array; WriteHtmlReport tests Cancelled() rather than the
        // emptiness.
        if (!KeepGoing(progress, i, rows.size()))
            return {};
        AppendCard(page, rows[i]);
    }
    // Reports all rows done; its answer no longer matters, since every row is written.
    KeepGoing(progress, rows.size(), rows.size());
    page << "</body>\n"
            "</html>\n"_L1;
    return page.Take();
}

Result<void> WriteHtmlReport(const QString& path, const QString& name, const QList<ReportRow>& rows,
                             WorkProgress* progress)
{
    const QByteArray page = HtmlReportPage(name, rows, progress);
    // A cancelled page is never written, so a file already at path stays as it was.
    if (progress && progress->Cancelled())
        return CancelledFailure();
    return WriteWholeFile(path, page, progress);
}
