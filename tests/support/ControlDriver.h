#pragma once

// Drives controls through real mouse and key events, as a user would.

#include "widgets/CalendarControl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

namespace ControlDriver {

inline void Click(QWidget* control, QPoint at = {})
{
    QTest::mouseClick(control, Qt::LeftButton, {}, at.isNull() ? control->rect().center() : at);
}

// Types text one character at a time; unlike QTest::keyClicks it takes
// any Unicode character, a surrogate pair as one key.
inline void KeyClicks(QWidget* control, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, control, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

// Replaces a field's text by typing, key by key.
inline void Type(QLineEdit* field, const QString& text)
{
    Click(field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    KeyClicks(field, text);
}

inline void Type(QTextEdit* area, const QString& text)
{
    Click(area->viewport());
    QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(area, Qt::Key_Delete);
    KeyClicks(area, text);
}

// The day's cell in the calendar's grid: the page starts with the end of
// the month before, so the day is the first cell with its number after the
// first "1".
inline QModelIndex DayCell(QTableView* grid, QDate day)
{
    const QAbstractItemModel* model = grid->model();
    bool inMonth = false;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            const QString text = cell.data().toString();
            inMonth = inMonth || text == QLatin1String("1");
            if (inMonth && text == QString::number(day.day()))
                return cell;
        }
    }
    return {};
}

// Turns the calendar to the day's month and clicks the day.
inline void ClickDay(CalendarControl* calendar, QDate day)
{
    calendar->setCurrentPage(day.year(), day.month());
    auto* grid = calendar->findChild<QTableView*>();
    const QModelIndex cell = DayCell(grid, day);
    QVERIFY(cell.isValid());
    Click(grid->viewport(), grid->visualRect(cell).center());
}

inline void ChooseRow(QComboBox* list, int row)
{
    // Keys, as on a closed drop-down list: Home, then Down row times.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(list, Qt::Key_Down);
}

}
