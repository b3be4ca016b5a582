#include "widgets/CalendarControl.h"

#include <QAbstractItemView>
#include <QTextCharFormat>

CalendarControl::CalendarControl(QWidget* parent) : QCalendarWidget(parent)
{
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setFirstDayOfWeek(Qt::Sunday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    // The grid's keyboard cursor stays on the old cell when the columns
    // change; setting the held date again moves it back onto that date.
    setSelectedDate(selectedDate());
    // No day of the week is marked.
    for (Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday})
        setWeekdayTextFormat(day, weekdayTextFormat(Qt::Monday));
    // A QCalendarWidget always holds a date (today); until the user picks
    // one its day grid draws it like any other day, so none looks selected.
    m_days = findChild<QAbstractItemView*>();
    QPalette unpicked = m_days->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        unpicked.setColor(group, QPalette::Highlight, unpicked.color(group, QPalette::Base));
        unpicked.setColor(group, QPalette::HighlightedText, unpicked.color(group, QPalette::Text));
    }
    m_days->setPalette(unpicked);
    // clicked covers a click on the day that is already held; selectionChanged
    // covers the keys that move the selection.
    connect(this, &QCalendarWidget::clicked, this, &CalendarControl::Picked);
    connect(this, &QCalendarWidget::selectionChanged, this, &CalendarControl::Picked);
}

std::optional<QDate> CalendarControl::SelectedDate() const
{
    if (!m_picked)
        return std::nullopt;
    return selectedDate();
}

void CalendarControl::Picked()
{
    if (m_picked)
        return;
    m_picked = true;
    m_days->setPalette(QPalette());
}
