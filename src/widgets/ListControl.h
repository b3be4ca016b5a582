#pragma once

#include "core/Note.h"

#include <QTableView>

#include <functional>

class ListModel;

// A multi-column list with a header row, single-row selection, an item as
// each row's tag and paint hooks for header cells and cell backgrounds.
// A row keeps only its tag; the text of a cell is made from it when the view
// shows the cell, so filling a hundred thousand rows costs no text at all.
class ListControl : public QTableView {
    Q_OBJECT
public:
    // A paint hook draws on a surface whose origin is the cell's top-left
    // corner; returning true suppresses the list's own drawing.
    using HeaderPainter = std::function<bool(QPainter& g, QSize size, int column)>;
    using CellPainter = std::function<bool(QPainter& g, QSize size, int row, int column)>;

    // The text a row tagged with an item shows in a column.
    using CellText = std::function<QString(const Note& tag, int column)>;

    explicit ListControl(QWidget* parent = nullptr);

    // Widths as "65,*,90": a "*" column takes the rest of the width.
    void SetColumns(const QStringList& headers, const QString& widths);
    void SetCellText(CellText text);

    // The width a header caption has inside its column.
    int CaptionWidth(int column) const;

    void RemoveAllRows();
    // One row per item, tagged with it and showing it through CellText.
    void AddRows(const NoteList& tags);
    // A row of fixed texts: it shows them whatever its tag holds later.
    void AddRow(const QStringList& cells);
    int LastAddedRowIndex() const;
    int RowCount() const;
    QString CellTextAt(int row, int column) const;
    NotePtr RowTagAt(int row) const;
    void SetRowTagAt(int row, NotePtr tag);
    // -1 when no row is selected.
    int SelectedRowIndex() const;
    void SetSelectedRowIndex(int row);

    // The text a cell shows of its text: a long one shortened, so painting
    // stays quick; CellTextAt still gives the whole text.
    static QString ShownCellText(const QString& text);

    void SetHeaderPainter(HeaderPainter painter);
    void SetCellPainter(CellPainter painter);

signals:
    void DoublePressed();
    void SelectionChanged();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ListModel* m_model;
};
