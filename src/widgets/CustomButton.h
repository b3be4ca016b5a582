#pragma once

#include <QAbstractButton>
#include <QColor>

// A rounded push button that fills itself with one colour per state and
// raises Pressed when clicked while enabled. It never takes the focus.
class CustomButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Style {
        QColor ButtonColor;
        QColor ButtonDownColor;
        QColor DisabledButtonColor;
        QColor ButtonHoverColor;
        QColor FocusColor;
        QColor TextColor = QColor(0x00, 0x00, 0x00);
        QColor DisabledTextColor = QColor(0x8C, 0x8C, 0x8C);
        int ArcSize = 30;
        bool HasHoverColor = false;
    };

    // One fill colour for every state.
    static Style Filled(QColor fill);

    CustomButton(const QString& caption, const Style& style, QWidget* parent = nullptr);

    // The fill the button paints in its present state.
    QColor CurrentFillColor() const;
    QColor CurrentTextColor() const;

    QSize sizeHint() const override;

signals:
    void Pressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
};
