#pragma once

#include <QList>
#include <QWidget>

// A row of segments of which at most one is selected. A click selects the
// segment under the mouse; the program may also leave none selected.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        QString Caption;
        int Width = 0;
        bool Selected = false;
    };

    explicit SegmentedControl(QWidget* parent = nullptr);

    // Adds a segment at the right end; a selected one deselects the others.
    void AddSegment(const QString& caption, int width, bool selected);
    int SegmentCount() const { return int(m_segments.size()); }
    // index must lie within 0 to SegmentCount() - 1.
    const Segment& SegmentAt(int index) const { return m_segments.at(index); }
    // Selects one segment and deselects every other; an index outside the
    // segments changes nothing.
    void SelectSegment(int index);
    void DeselectSegment(int index);
    // The first selected segment, or -1 when none is.
    int SelectedSegment() const;
    // Shares the control's present width out among the segments.
    void SizeToFit();

    QRect SegmentRect(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QList<Segment> m_segments;
};
