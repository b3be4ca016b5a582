/*
 * Keeps the program's four FileType entries in a function-local static array, filled once on the
 * first call to Create. Each accessor calls Create before indexing, so no call order is needed.
 */
#include "core/FileTypes.h"

#include <array>

QString FileType::NameFilter() const
{
    QStringList patterns;
    // ".html;.htm" gives "*.html *.htm"; empty pieces between separators are skipped.
    for (const QString& extension : Extensions.split(';', Qt::SkipEmptyParts))
        patterns << QLatin1Char('*') + extension;
    return QStringLiteral("%1 (%2)").arg(Name, patterns.join(' '));
}

QString FileType::DefaultSuffix() const
{
    // ".html;.htm" gives "html": section takes the text before the first ';', and mid(1) drops the
    // dot.
    return Extensions.section(';', 0, 0).mid(1);
}

namespace FileTypeGroups1 {

namespace {
// The order here must match the entries Create puts in AllTypes.
enum Index { ExcelType, PdfType, HtmlType, SQLiteType };

std::array<FileType, 4>& AllTypes()
{
    static std::array<FileType, 4> all;
    return all;
}

const FileType& TypeAt(Index index)
{
    Create();
    return AllTypes()[index];
}
}

void Create()
{
    // A static local is initialized only once, even with concurrent first calls.
    static const bool created = [] {
        AllTypes() = {
            FileType{"Spreadsheet/Excel", ".xlsx", "", "XLSX", "", "", "", true},
            FileType{"Document/pdf", ".pdf", "", "PDF ", "", "public.data, public.composite-content", "com.adobe.pdf",
                     true},
            FileType{"text/html", ".html;.htm", "", "TEXT", "", "", "public.html", true},
            FileType{"Data/SQLite", ".sqlite", "application/vnd.sqlite3", "", "", "public.database", "vnd.sqlite3",
                     true},
        };
        return true;
    }();
    Q_UNUSED(created);
}

const FileType& Excel()
{
    return TypeAt(ExcelType);
}
const FileType& Pdf()
{
    return TypeAt(PdfType);
}
const FileType& Html()
{
    return TypeAt(HtmlType);
}
const FileType& SQLite()
{
    return TypeAt(SQLiteType);
}

}
