/*
 * Exercises three editor widgets: adding, selecting, fitting and clicking segments in
 * SegmentedControl; the empty start, date range and picking by click or arrow key in
 * CalendarControl; and the mouse-down hook and long text of TextField. Mouse input goes through
 * the ControlDriver helpers Click and ClickDay. Each test that clicks or sends keys first waits
 * until its widget is exposed. Segment state is read back through SegmentAt, SegmentCount and
 * SegmentRect rather than from pixels.
 */
#include "support/ControlDriver.h"
#include "support/WidgetsTestMain.h"
#include "widgets/CalendarControl.h"
#include "widgets/SegmentedControl.h"
#include "widgets/TextField.h"

#include <QTest>
#include <QToolButton>

using namespace ControlDriver;

class tst_editor_controls : public QObject {
    Q_OBJECT
private slots:
    void segments_addCountFetch()
    {
        SegmentedControl control;
        // AddSegment takes a caption, a width and whether the segment starts selected.
        control.AddSegment("A", 50, false);
        control.AddSegment("B", 60, true);
        control.AddSegment("C", 70, false);
        QCOMPARE(control.SegmentCount(), 3);
        QCOMPARE(control.SegmentAt(2).Caption, QString("C"));
        QCOMPARE(control.SegmentAt(2).Width, 70);
        QVERIFY(control.SegmentAt(1).Selected);
        // Adding a selected segment keeps the selection exclusive.
        control.AddSegment("D", 80, true);
        QVERIFY(!control.SegmentAt(1).Selected);
        QVERIFY(control.SegmentAt(3).Selected);
    }

    void segments_selectAndDeselect()
    {
        SegmentedControl control;
        for (const QString& caption : QStringList{"A", "B", "C"})
            control.AddSegment(caption, 40, false);
        control.SelectSegment(0);
        // Selecting segment 2 clears segment 0, so at most one segment is selected.
        control.SelectSegment(2);
        QVERIFY(!control.SegmentAt(0).Selected);
        QVERIFY(control.SegmentAt(2).Selected);
        // After deselecting, no segment is selected at all.
        control.DeselectSegment(2);
        for (int i = 0; i < 3; ++i)
            QVERIFY(!control.SegmentAt(i).Selected);
        control.SelectSegment(1);
        // Indices 7, -1 and 9 are out of range; they change nothing, and segment 1 stays selected.
        control.SelectSegment(7);
        control.SelectSegment(-1);
        control.DeselectSegment(9);
        QVERIFY(control.SegmentAt(1).Selected);
    }

    void segments_sizeToFit_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        // 749 / 5 is 149 in integer division with 4 left over, so widths of 149 or 150 are within
        // 1 and can still add up to exactly 749.
        QTest::newRow("editor") << 749 << 5;
        QTest::newRow("even") << 500 << 5;
        // A single segment takes the full 33.
        QTest::newRow("one") << 33 << 1;
    }

    void segments_sizeToFit()
    {
        QFETCH(int, width);
        QFETCH(int, count);
        SegmentedControl control;
        control.resize(width, 24);
        for (int i = 0; i < count; ++i)
            control.AddSegment(QString::number(i), 145, false);
        control.SizeToFit();
        int total = 0;
        for (int i = 0; i < count; ++i) {
            QVERIFY(qAbs(control.SegmentAt(i).Width - width / count) <= 1);
            // Segments lie edge to edge from x 0, each one starting where the widths before it
            // end.
            QCOMPARE(control.SegmentRect(i).left(), total);
            total += control.SegmentAt(i).Width;
        }
        QCOMPARE(total, width);
    }

    void segments_clickSelectsExclusively()
    {
        SegmentedControl control;
        control.resize(300, 24);
        for (const QString& caption : QStringList{"A", "B", "C"})
            control.AddSegment(caption, 100, false);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        Click(&control, control.SegmentRect(2).center());
        QVERIFY(control.SegmentAt(2).Selected);
        Click(&control, control.SegmentRect(0).center());
        QVERIFY(control.SegmentAt(0).Selected);
        QVERIFY(!control.SegmentAt(2).Selected);
        // A click on the selected segment keeps it selected.
        Click(&control, control.SegmentRect(0).center());
        QVERIFY(control.SegmentAt(0).Selected);
        // Clicks select segments without the control taking Tab focus.
        QVERIFY(!(control.focusPolicy() & Qt::TabFocus));
    }

    void calendar_startsWithNoDayAndAllowsEvery()
    {
        CalendarControl calendar;
        calendar.resize(263, 221);
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        QCOMPARE(calendar.SelectedDate(), std::nullopt);
        // The range reaches at least from year 1 to 9999, so no day is refused.
        QVERIFY(calendar.minimumDate() <= QDate(1, 1, 1));
        QVERIFY(calendar.maximumDate() >= QDate(9999, 12, 31));
        QCOMPARE(calendar.firstDayOfWeek(), Qt::Sunday);
        // Turning pages, forwards and back, picks nothing.
        Click(calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")));
        Click(calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth")));
        Click(calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth")));
        QCOMPARE(calendar.SelectedDate(), std::nullopt);
    }

    void calendar_pickByClick_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::newRow("first of a month") << QDate(2025, 6, 1);
        QTest::newRow("leap day") << QDate(2024, 2, 29);
        QTest::newRow("saturday") << QDate(2025, 3, 8);
        // Today is included as well as fixed dates.
        QTest::newRow("today") << QDate::currentDate();
    }

    void calendar_pickByClick()
    {
        QFETCH(QDate, day);
        CalendarControl calendar;
        calendar.resize(263, 221);
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        ClickDay(&calendar, day);
        QCOMPARE(calendar.SelectedDate(), std::optional<QDate>(day));
        // The day stays through page turns.
        Click(calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")));
        // Moving to the next month leaves the picked day unchanged.
        QCOMPARE(calendar.SelectedDate(), std::optional<QDate>(day));
    }

    void calendar_pickByKeys()
    {
        CalendarControl calendar;
        calendar.resize(263, 221);
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        // The day grid is the calendar's QTableView child, and the key goes to it directly.
        auto* grid = calendar.findChild<QTableView*>();
        // Arrow keys move from the held day (today) and pick.
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(calendar.SelectedDate(), std::optional<QDate>(QDate::currentDate().addDays(1)));
    }

    void textField_mouseDown()
    {
        TextField field;
        field.setText("0123456789");
        field.resize(200, 24);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QPoint seen;
        bool consume = true;
        // The handler gets the click position and returns whether it consumed the click.
        field.SetMouseDownHandler([&](int x, int y) {
            seen = QPoint(x, y);
            return consume;
        });
        field.setCursorPosition(10);
        // A consumed click at (3, 12) leaves the cursor at 10, the end of the text.
        Click(&field, QPoint(3, 12));
        QCOMPARE(seen, QPoint(3, 12));
        QCOMPARE(field.cursorPosition(), 10);
        // Not consumed: the field's own handling goes on and moves the cursor.
        consume = false;
        Click(&field, QPoint(3, 12));
        // Unconsumed, the same click near the left edge puts the cursor before the first
        // character.
        QCOMPARE(field.cursorPosition(), 0);
    }

    void textField_hasNoLengthLimit()
    {
        TextField field;
        // 200000 characters are kept in full.
        const QString text(200000, u'x');
        field.setText(text);
        QCOMPARE(field.text(), text);
    }
};

PELLOMIR_WIDGETS_TEST_MAIN(tst_editor_controls)
#include "tst_editor_controls.moc"
