/*
 * Opens an .xlsx archive, loads every entry into m_parts by name, then parses the shared strings,
 * workbook, first sheet and styles in that order, filling the public fields. Problems go into
 * errors instead of stopping the read: a missing part reads as empty bytes, so its fields stay
 * empty. The sheet needs the shared-string list built before it. Cells keep only a style index,
 * which StyleOf resolves against styles.
 */
#include "support/XlsxReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

namespace {

// Undoes the "_xHHHH_" escapes of spreadsheet strings.
QString Unescape(const QString& text)
{
    // For "a_x0041_b": the text before the match, "a", is copied, the hex 0041 becomes one UTF-16
    // unit, and after the loop the rest, "b", is appended, giving "aAb".
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += QStringView(text).mid(last, match.capturedStart() - last);
        out += QChar(char16_t(match.captured(1).toUShort(nullptr, 16)));
        last = match.capturedEnd();
    }
    return out.append(QStringView(text).mid(last));
}

QString Attribute(const QXmlStreamReader& xml, const char* name)
{
    return xml.attributes().value(QLatin1String(name)).toString();
}

void Check(const QXmlStreamReader& xml, const QString& part, QStringList& errors)
{
    if (xml.hasError())
        errors << part + QStringLiteral(": ") + xml.errorString();
}

}

XlsxReader::XlsxReader(const QString& path)
{
    int code = 0;
    // ZIP_CHECKCONS has libzip check the archive's consistency on open, so a damaged file fails
    // here with its error code.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) {
        errors << QStringLiteral("not a zip file (libzip error %1)").arg(code);
        return;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        const QString name = QString::fromUtf8(zip_get_name(zip, i, 0));
        zip_file_t* file = zip_fopen_index(zip, i, 0);
        QByteArray bytes;
        char buffer[65536];
        // got starts at -1 when the entry can't be opened, so the error below is reported; a read
        // error also leaves it negative. The part is stored either way, possibly with only some of
        // its bytes.
        zip_int64_t got = file ? 0 : -1;
        while (file && (got = zip_fread(file, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, got);
        if (file)
            zip_fclose(file);
        if (got < 0)
            errors << name + QStringLiteral(": cannot be read");
        m_parts.insert(name, bytes);
    }
    zip_discard(zip);

    // Every part must be well-formed XML, as a spreadsheet program needs it.
    for (auto part = m_parts.cbegin(); part != m_parts.cend(); ++part) {
        QXmlStreamReader xml(part.value());
        while (!xml.atEnd())
            xml.readNext();
        Check(xml, part.key(), errors);
    }
    QStringList strings;
    // Each si element starts a new string and its t children (rich text runs) are joined onto it,
    // so index n of strings matches the value n of an s-typed cell.
    QXmlStreamReader xml(Part(QStringLiteral("xl/sharedStrings.xml")));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("si"))
            strings << QString();
        else if (xml.name() == QLatin1String("t"))
            strings.last() += Unescape(xml.readElementText());
    }
    ReadWorkbook();
    ReadSheet(strings);
    ReadStyles();
}

void XlsxReader::ReadWorkbook()
{
    QXmlStreamReader xml(Part(QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet"))
            sheetNames << Attribute(xml, "name");
    }
    Check(xml, QStringLiteral("workbook"), errors);
}

void XlsxReader::ReadSheet(const QStringList& strings)
{
    QXmlStreamReader xml(Part(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString current;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("col")) {
            // A col element spans columns min to max, counted from 1; min=2 max=3 width=12 sets
            // widths[1] and widths[2] to 12.
            for (int column = Attribute(xml, "min").toInt(); column <= Attribute(xml, "max").toInt(); ++column)
                widths.insert(column - 1, Attribute(xml, "width").toDouble());
        } else if (xml.name() == QLatin1String("c")) {
            // current remembers the open cell's reference so that its later v child fills that
            // entry.
            current = Attribute(xml, "r");
            cells[current] = {.type = Attribute(xml, "t"), .style = Attribute(xml, "s").toInt()};
        } else if (xml.name() == QLatin1String("v")) {
            Cell& cell = cells[current];
            cell.value = xml.readElementText();
            if (cell.type == QLatin1String("s"))
                cell.value = strings.value(cell.value.toInt());
            cell.hasValue = true;
        }
    }
    Check(xml, QStringLiteral("sheet1"), errors);
}

void XlsxReader::ReadStyles()
{
    QMap<int, QString> formats;
    QList<bool> bold;
    QList<QStringList> borders;
    QXmlStreamReader xml(Part(QStringLiteral("xl/styles.xml")));
    QString section;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        // section tracks the latest enclosing list, since b, border sides and xf mean different
        // things in each. Recording cellStyleXfs keeps its xf entries out of styles. Fonts and
        // borders are indexed by order, matching each xf's fontId and borderId; an unknown id
        // gives defaults.
        if (name == QLatin1String("fonts") || name == QLatin1String("borders") || name == QLatin1String("cellXfs")
            || name == QLatin1String("cellStyleXfs"))
            section = name.toString();
        else if (name == QLatin1String("numFmt"))
            formats.insert(Attribute(xml, "numFmtId").toInt(), Attribute(xml, "formatCode"));
        else if (name == QLatin1String("font"))
            bold << false;
        else if (name == QLatin1String("b") && section == QLatin1String("fonts"))
            bold.last() = true;
        else if (name == QLatin1String("border"))
            borders << QStringList();
        else if (section == QLatin1String("borders")
                 && QStringList({"left", "right", "top", "bottom"}).contains(name.toString()))
            borders.last() << Attribute(xml, "style");
        else if (name == QLatin1String("xf") && section == QLatin1String("cellXfs"))
            styles << Style{.bold = bold.value(Attribute(xml, "fontId").toInt()),
                            .borders = borders.value(Attribute(xml, "borderId").toInt()),
                            .numberFormat = formats.value(Attribute(xml, "numFmtId").toInt())};
        else if (name == QLatin1String("alignment") && section == QLatin1String("cellXfs")) {
            // An alignment element belongs to the xf just appended, so it updates the last style.
            styles.last().horizontal = Attribute(xml, "horizontal");
            styles.last().vertical = Attribute(xml, "vertical");
            styles.last().wrap = Attribute(xml, "wrapText") == QLatin1String("1");
        }
    }
    Check(xml, QStringLiteral("styles"), errors);
}
