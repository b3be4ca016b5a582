/*
 * Checks a filled CustomButton in its normal, pressed and disabled states: the fill and caption
 * colours it reports, and the fill it actually paints. It also checks that a click emits Pressed
 * only while the button is enabled, and that the button takes no focus. The pixel checks sample
 * the grabbed image, so they test what is drawn and not only the reported colours.
 */
#include "support/WidgetsTestMain.h"
#include "widgets/CustomButton.h"

#include <QSignalSpy>
#include <QTest>

class tst_custom_button : public QObject {
    Q_OBJECT

    static CustomButton::Style removeStyle()
    {
        // The disabled colour is overridden so that the disabled row can be told apart from the
        // normal fill.
        CustomButton::Style style = CustomButton::Filled(QColor(0xFF, 0x96, 0x96));
        style.DisabledButtonColor = QColor(0xFF, 0x80, 0x80);
        return style;
    }

private slots:
    void paintsFillAndCaptionPerState_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("caption");
        QTest::newRow("normal") << true << false << QColor(0xFF, 0x96, 0x96) << QColor(0, 0, 0);
        QTest::newRow("pressed") << true << true << QColor(0xFF, 0x96, 0x96) << QColor(0, 0, 0);
        // The pressed row expects the same fill as the normal one. Only the disabled row changes
        // both the fill and the caption.
        QTest::newRow("disabled") << false << false << QColor(0xFF, 0x80, 0x80) << QColor(0x8C, 0x8C, 0x8C);
    }

    void paintsFillAndCaptionPerState()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, down);
        QFETCH(QColor, fill);
        QFETCH(QColor, caption);
        CustomButton button(QStringLiteral("Remove"), removeStyle());
        button.resize(85, 30);
        button.setEnabled(enabled);
        button.setDown(down);
        QCOMPARE(button.CurrentFillColor(), fill);
        QCOMPARE(button.CurrentTextColor(), caption);
        const QImage image = button.grab().toImage();
        // The grab may be in device pixels, so the sample point is scaled by the ratio. At 85
        // wide, x 42 lies near the middle and y 4 lies inside the top edge.
        const qreal ratio = image.devicePixelRatio();
        QCOMPARE(image.pixelColor(QPoint(42, 4) * ratio), fill);
        // Rounded: the very corner is not filled.
        QVERIFY(image.pixelColor(QPoint(0, 0)) != fill);
    }

    void pressed_onlyWhileEnabled()
    {
        CustomButton button(QStringLiteral("Add"), CustomButton::Filled(QColor(0x80, 0xFF, 0x80)));
        button.resize(85, 30);
        QSignalSpy pressed(&button, &CustomButton::Pressed);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(pressed.size(), 1);
        button.setEnabled(false);
        // A click while disabled emits nothing, so the count stays at the 1 from the first click.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
    }
};

PELLOMIR_WIDGETS_TEST_MAIN(tst_custom_button)
#include "tst_custom_button.moc"
