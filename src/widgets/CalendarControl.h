#pragma once

#include <QCalendarWidget>

#include <optional>

class QAbstractItemView;

// A month calendar that starts with no day selected and lets the user pick
// any day. The day stays selected until the user picks another.
class CalendarControl : public QCalendarWidget {
    Q_OBJECT
public:
    explicit CalendarControl(QWidget* parent = nullptr);

    // The day the user picked, or none before the first pick.
    std::optional<QDate> SelectedDate() const;

private:
    void Picked();

    QAbstractItemView* m_days = nullptr;
    bool m_picked = false;
};
