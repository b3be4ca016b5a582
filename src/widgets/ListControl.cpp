/*
 * A read-only, single-selection table whose rows are either note tags shown through a
 * caller-supplied CellText function or rows of fixed strings. The model keeps one tag slot per
 * row; a fixed row holds a null tag, and its texts sit in fixedTexts under its row index. The
 * header view and the cell delegate call optional painter hooks that draw in section-local
 * coordinates and may suppress the list's own drawing. Every shown text passes through
 * ShownCellText, which bounds the cost of laying it out.
 */
#include "widgets/ListControl.h"

#include "widgets/Appearance.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

class ListModel : public QAbstractTableModel {
public:
    // The number of headers is the number of columns.
    QStringList headers;
    ListControl::CellText cellText;
    // One tag per row. After a fill it shares its items with the caller's
    // list until either of them changes.
    NoteList tags;
    // Rows added with fixed texts, by row.
    QHash<int, QStringList> fixedTexts;

    // A flat table: a valid parent has no rows.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(tags.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(headers.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return ListControl::ShownCellText(TextAt(index.row(), index.column()));
    }

    QString TextAt(int row, int column) const
    {
        // Fixed texts win over the tag. value gives an empty string for a column past the end of
        // the list.
        if (const auto fixed = fixedTexts.constFind(row); fixed != fixedTexts.cend())
            return fixed->value(column);
        const NotePtr& tag = tags.at(row);
        // A null tag, or no CellText set, shows an empty cell.
        return tag && cellText ? cellText(*tag, column) : QString();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return headers.value(section);
        return {};
    }

    void SetHeaders(const QStringList& texts)
    {
        // A model reset, because the number of columns may change.
        beginResetModel();
        headers = texts;
        endResetModel();
    }

    void Clear()
    {
        beginResetModel();
        tags.clear();
        fixedTexts.clear();
        endResetModel();
    }

    void Append(const NoteList& more)
    {
        // An empty list would give a last row before the first, which beginInsertRows rejects.
        if (more.isEmpty())
            return;
        const int first = int(tags.size());
        beginInsertRows({}, first, first + int(more.size()) - 1);
        if (tags.isEmpty())
            tags = more;
        else
            tags.append(more);
        endInsertRows();
    }

    void Append(const QStringList& cells)
    {
        const int row = int(tags.size());
        beginInsertRows({}, row, row);
        // The null tag keeps the tag list and the row numbers aligned; fixedTexts keys stay valid
        // because rows leave only through Clear.
        tags.append(nullptr);
        fixedTexts.insert(row, cells);
        endInsertRows();
    }

    // row must be in range. A fixed row's texts do not depend on its tag, so it needs no repaint.
    void SetTag(int row, NotePtr tag)
    {
        tags[row] = std::move(tag);
        if (!fixedTexts.contains(row))
            emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::DisplayRole});
    }
};

namespace {

// The caption starts where the cells' text does; on the right it keeps clear
// of the divider.
const QMargins CaptionMargins(2, 0, 2, 0);
// Shows on any light header fill.
const QColor DividerColor(0xA0, 0xA0, 0xA0);

class HeaderView : public QHeaderView {
public:
    ListControl::HeaderPainter painter;

    explicit HeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    // The hook draws with the origin at the section's top-left, clipped to its size, starting in
    // the header's font. It returns true to skip the divider and caption.
    void paintSection(QPainter* g, const QRect& rect, int section) const override
    {
        if (!painter) {
            QHeaderView::paintSection(g, rect, section);
            return;
        }
        g->save();
        g->translate(rect.topLeft());
        g->setClipRect(QRect(QPoint(0, 0), rect.size()));
        g->setFont(font());
        const bool suppressed = painter(*g, rect.size(), section);
        // Taken before restore, which would throw away the font the hook set.
        const QFont chosen = g->font();
        g->restore();
        if (suppressed)
            return;
        // The list's own drawing over the hook's background: a divider at the
        // right edge, and the caption in the font the hook left on the
        // surface, kept inside the section and cut short only when it can't fit.
        g->save();
        g->setPen(DividerColor);
        g->drawLine(rect.topRight(), rect.bottomRight());
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect.marginsRemoved(CaptionMargins);
        option.section = section;
        option.fontMetrics = QFontMetrics(chosen);
        option.text = option.fontMetrics.elidedText(model()->headerData(section, orientation()).toString(),
                                                    Qt::ElideRight, option.rect.width());
        g->setFont(chosen);
        g->setClipRect(option.rect);
        style()->drawControl(QStyle::CE_HeaderLabel, &option, g, this);
        g->restore();
    }
};

class CellDelegate : public QStyledItemDelegate {
public:
    ListControl::CellPainter painter;

    using QStyledItemDelegate::QStyledItemDelegate;

    // After the hook, the default paint still draws the text and selection over whatever the hook
    // drew.
    void paint(QPainter* g, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (painter) {
            g->save();
            g->translate(option.rect.topLeft());
            g->setClipRect(QRect(QPoint(0, 0), option.rect.size()));
            const bool suppressed = painter(*g, option.rect.size(), index.row(), index.column());
            g->restore();
            if (suppressed)
                return;
        }
        QStyledItemDelegate::paint(g, option, index);
    }
};

}

ListControl::ListControl(QWidget* parent) : QTableView(parent), m_model(new ListModel)
{
    // Parented to the control, so the model is deleted with it. The header and delegate below have
    // it as their parent too.
    m_model->setParent(this);
    setHorizontalHeader(new HeaderView(this));
    setItemDelegate(new CellDelegate(this));
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setSortingEnabled(false);
    setDragEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    // selectionModel exists only after setModel, so this must follow it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListControl::SelectionChanged);
}

// widths is comma-separated, one part per column: "*" stretches, any other part is pixels,
// rounded. "120, *, 80.6" gives 120, stretch and 81. A missing or non-numeric part reads as 0.
void ListControl::SetColumns(const QStringList& headers, const QString& widths)
{
    m_model->SetHeaders(headers);
    const QStringList parts = widths.split(',');
    for (int column = 0; column < headers.size(); ++column) {
        const QString width = parts.value(column).trimmed();
        if (width == QLatin1String("*")) {
            horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
        } else {
            horizontalHeader()->setSectionResizeMode(column, QHeaderView::Interactive);
            setColumnWidth(column, qRound(width.toDouble()));
        }
    }
}

int ListControl::CaptionWidth(int column) const
{
    // The section width less 4 pixels of margins; paintSection cuts captions to this width.
    return horizontalHeader()->sectionSize(column) - CaptionMargins.left() - CaptionMargins.right();
}

void ListControl::RemoveAllRows()
{
    // A model reset drops the selection silently; clear it first so the
    // selection-changed listeners hear of it.
    clearSelection();
    m_model->Clear();
}

void ListControl::SetCellText(CellText text)
{
    m_model->cellText = std::move(text);
}

void ListControl::AddRows(const NoteList& tags)
{
    m_model->Append(tags);
}

void ListControl::AddRow(const QStringList& cells)
{
    m_model->Append(cells);
}

int ListControl::LastAddedRowIndex() const
{
    // −1 when the list is empty; the last row however it was added.
    return RowCount() - 1;
}

int ListControl::RowCount() const
{
    return int(m_model->tags.size());
}

QString ListControl::CellTextAt(int row, int column) const
{
    return m_model->TextAt(row, column);
}

NotePtr ListControl::RowTagAt(int row) const
{
    // Null for a fixed-text row; row must be in range.
    return m_model->tags.at(row);
}

void ListControl::SetRowTagAt(int row, NotePtr tag)
{
    m_model->SetTag(row, std::move(tag));
}

int ListControl::SelectedRowIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    // With single selection there is at most one selected row.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListControl::SetSelectedRowIndex(int row)
{
    // Any out-of-range row, −1 included, clears the selection.
    if (row < 0 || row >= RowCount())
        clearSelection();
    else
        selectRow(row);
}

void ListControl::SetHeaderPainter(HeaderPainter painter)
{
    // These casts hold only because the constructor installed a HeaderView and a CellDelegate.
    static_cast<HeaderView*>(horizontalHeader())->painter = std::move(painter);
}

void ListControl::SetCellPainter(CellPainter painter)
{
    static_cast<CellDelegate*>(itemDelegate())->painter = std::move(painter);
}

QString ListControl::ShownCellText(const QString& text)
{
    // Far wider than any column; a cell lays out only what it shows.
    constexpr qsizetype Limit = 1000;
    // At most 1,000 characters per line and 1,000 in all.
    return ShortenedText(text, Limit, Limit);
}

void ListControl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handler runs first, so the selection is updated before DoublePressed listeners read
    // SelectedRowIndex.
    QTableView::mouseDoubleClickEvent(event);
    emit DoublePressed();
}
