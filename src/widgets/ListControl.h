#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <any>
#include <functional>

class ListModel;

// A multi-column list with a header row, single-row selection, a tag per row
// and paint hooks for header cells and cell backgrounds. Backed by a model,
// so it stays fluid with a hundred thousand rows.
class ListControl : public QTableView {
    Q_OBJECT
public:
    // A paint hook draws on a surface whose origin is the cell's top-left
    // corner; returning true suppresses the list's own drawing.
    using HeaderPainter = std::function<bool(QPainter& g, QSize size, int column)>;
    using CellPainter = std::function<bool(QPainter& g, QSize size, int row, int column)>;

    explicit ListControl(QWidget* parent = nullptr);

    // Widths as "65,*,90": a "*" column takes the rest of the width.
    void SetColumns(const QStringList& headers, const QString& widths);

    // The width a header caption has inside its column.
    int CaptionWidth(int column) const;

    void RemoveAllRows();
    void AddRow(const QStringList& cells);
    int LastAddedRowIndex() const;
    int RowCount() const;
    QString CellTextAt(int row, int column) const;
    std::any RowTagAt(int row) const;
    void SetRowTagAt(int row, std::any tag);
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
