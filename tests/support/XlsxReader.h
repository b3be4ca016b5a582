#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Reads a written .xlsx back with a zip library and an XML reader of its own,
// independent of the writer: the first worksheet's cells, column widths and
// the cell formats they refer to.
class XlsxReader {
public:
    explicit XlsxReader(const QString& path);

    // What could not be read: a bad zip, a part that is not well-formed XML.
    QStringList errors;

    struct Cell {
        QString type;  // the "t" attribute: "s" shared string, "" number or blank
        QString value; // the number's text, or the string with escapes undone
        bool hasValue = false;
        int style = 0;
    };
    struct Style {
        bool bold = false;
        QStringList borders; // left, right, top, bottom
        QString horizontal;
        QString vertical;
        bool wrap = false;
        QString numberFormat; // the format code of a custom number format
    };

    QStringList sheetNames;
    QMap<QString, Cell> cells; // by reference: "A1"
    QMap<int, double> widths;  // by column, counted from 0
    QList<Style> styles;       // the cell formats, by index

    Style StyleOf(const QString& cell) const { return styles.value(cells.value(cell).style); }
    QByteArray Part(const QString& name) const { return m_parts.value(name); }

private:
    void ReadWorkbook();
    void ReadSheet(const QStringList& strings);
    void ReadStyles();
    QMap<QString, QByteArray> m_parts;
};
