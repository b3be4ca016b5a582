#include "reports/HtmlReport.h"

#include "core/FileTypes.h"
#include "core/Note.h"
#include "widgets/Dialogs.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Escapes in one pass, which is the same as the four replacements in turn
// because "&" comes first. With lineBreaks, a lone LF (the platform's line
// ending) becomes "<br>"; CR LF and a lone CR stay as they are.
void AppendEncoded(QString& out, QStringView text, bool lineBreaks = false)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QLatin1StringView entity;
        switch (text[i].unicode()) {
        case u'&': entity = "&amp;"_L1; break;
        case u'<': entity = "&lt;"_L1; break;
        case u'>': entity = "&gt;"_L1; break;
        case u'"': entity = "&quot;"_L1; break;
        case u'\n':
            if (lineBreaks && (i == 0 || text[i - 1] != u'\r'))
                entity = "<br>"_L1;
            break;
        default: break;
        }
        if (entity.isEmpty())
            continue;
        out.append(text.mid(start, i - start));
        out.append(entity);
        start = i + 1;
    }
    out.append(text.mid(start));
}

QString StageName(qint64 stage)
{
    const QString name = NoteCodes::StageName(stage);
    return name.isEmpty() ? u"Unknown"_s : name;
}

void AppendCard(QString& page, const ReportRow& row)
{
    page += "  <div class=\"card\">\n"
            "    <div class=\"card-header\">Pri: "_L1;
    page += QString::number(row.Priority);
    page += " | Cat: "_L1;
    page += NoteCodes::CategoryName(row.Category);
    page += " | Title: "_L1;
    AppendEncoded(page, row.Title);
    page += "</div>\n"
            "    <div class=\"card-details\">"_L1;
    AppendEncoded(page, row.Details, true);
    page += "</div>\n"
            "    <div class=\"card-footer\">Stage: "_L1;
    page += StageName(row.Stage);
    page += " | Progress: "_L1;
    page += QString::number(row.Progress);
    page += "% | Entry: "_L1;
    AppendEncoded(page, row.EntryDate);
    page += " | Due: "_L1;
    AppendEncoded(page, row.DueDate);
    page += "<br>Started: "_L1;
    AppendEncoded(page, row.StartedDate);
    page += " | Completed: "_L1;
    AppendEncoded(page, row.CompletionDate);
    page += "</div>\n"
            "  </div>\n"_L1;
}

}

QString EncodeHTML(const QString& text)
{
    QString encoded;
    encoded.reserve(text.size());
    AppendEncoded(encoded, text);
    return encoded;
}

QString HtmlReportPage(const QString& name, const QList<ReportRow>& rows)
{
    const QString title = EncodeHTML(name) + " Progress Report"_L1;
    QString page;
    page.reserve(1024 + rows.size() * 512);
    page += "<!DOCTYPE html>\n"
            "<html lang=\"en\">\n"
            "<head>\n"
            "  <meta charset=\"UTF-8\">\n"
            "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
            "  <title>"_L1;
    page += title;
    page += "</title>\n"
            "  <style>\n"
            "    body { font-family: sans-serif; margin: 20px; }\n"
            "    .card { border-bottom: 1px solid #ccc; padding: 10px 0; }\n"
            "    .card-header { font-weight: bold; }\n"
            "    .card-details { margin: 5px 0; }\n"
            "    .card-footer { font-size: 0.9em; color: #555; }\n"
            "  </style>\n"
            "</head>\n"
            "<body>\n"
            "  <h1>"_L1;
    page += title;
    page += "</h1>\n"
            "  <hr>\n"_L1;
    for (const ReportRow& row : rows)
        AppendCard(page, row);
    page += "</body>\n"
            "</html>\n"_L1;
    return page;
}

std::optional<QString> WriteHtmlReport(const QString& path, const QString& name, const QList<ReportRow>& rows)
{
    // Unbuffered, so a short write shows here instead of being lost in a
    // buffer that commit() then reports as written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    const QByteArray page = HtmlReportPage(name, rows).toUtf8();
    // A short write only says why on the next try.
    for (qint64 done = 0; done < page.size();) {
        const qint64 written = file.write(page.constData() + done, page.size() - done);
        if (written <= 0)
            return file.errorString();
        done += written;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

void ExportReportHTML(const ReportInput& input)
{
    Dialogs& dialogs = Dialogs::Current();
    const auto path = dialogs.SaveFile(FileTypeGroups1::Html(), u"ProgressReport.html"_s);
    if (!path)
        return;
    const ReportRows result = ReadReportRows(input);
    if (result.status != ReportRows::Status::Read) {
        dialogs.Message(result.Message());
        return;
    }
    if (const auto error = WriteHtmlReport(*path, input.Name, result.rows)) {
        dialogs.Message(u"Export failed: "_s + *error);
        return;
    }
    dialogs.OpenUrl(QUrl::fromLocalFile(QFileInfo(*path).absoluteFilePath()));
}
