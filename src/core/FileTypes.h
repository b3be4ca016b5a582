#pragma once

#include <QString>
#include <QStringList>

// A file type that a save or open dialog filters by.
struct FileType {
    QString Name;
    QString Extensions; // ".html;.htm"
    QString MimeType;
    QString TypeCode;
    QString CreatorCode;
    QString ConformsTo;
    QString Identifier;
    bool Imported = true;

    // The dialog filter: "Data/SQLite (*.sqlite)".
    QString NameFilter() const;
    // The first extension without its dot: "sqlite".
    QString DefaultSuffix() const;
};

// The program's four file types, made once at start-up and shared.
namespace FileTypeGroups1 {
void Create();
const FileType& Excel();
const FileType& Pdf();
const FileType& Html();
const FileType& SQLite();
}
