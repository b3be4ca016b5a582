#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

// Places controls at fixed design positions; a control locked to an edge
// keeps its distance to that edge when the container is resized, and one
// locked to both opposite edges stretches.
class FixedLayout : public QLayout {
public:
    enum Lock { Left = 1, Top = 2, Right = 4, Bottom = 8, LeftTop = Left | Top };
    Q_DECLARE_FLAGS(Locks, Lock)

    FixedLayout(QWidget* parent, QSize designSize);
    ~FixedLayout() override;

    void Place(QWidget* widget, QRect designRect, Locks locks = LeftTop);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        QRect design;
        Locks locks;
    };
    QSize m_designSize;
    QList<Entry> m_entries;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(FixedLayout::Locks)
