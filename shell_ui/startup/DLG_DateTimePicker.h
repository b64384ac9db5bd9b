// "Set Date and Time": a month calendar, an analog clock whose hands can be
// dragged and a time field, kept in step. The caller sets m_dateTime before
// the dialog runs and reads it after OK.
#pragma once

#include "platform/core/OleDateTime.h"

#include <QDialog>

class ClockCtrl;
class QCalendarWidget;
class QTimeEdit;
struct ClockNotify;

class DLG_DateTimePicker : public QDialog {
public:
    explicit DLG_DateTimePicker(QWidget* parent = nullptr);

    // The date and time shown: the market's now (New York time) until the
    // caller sets it.
    COleDateTime m_dateTime;

    // Shows m_dateTime in the three controls (run when the dialog opens).
    void OnInitDialog();
    // A day chosen in the calendar: the value takes that day, its time kept.
    void OnSelectDate();
    // A change in the time field: the value keeps its day.
    void OnTimeChange();
    // A clock notification: the value keeps its day and its half of the day
    // and takes the clock's time.
    void OnClockNotify(const ClockNotify& notify);

    QCalendarWidget* Calendar() const { return m_calendar; }
    ClockCtrl* Clock() const { return m_clock; }
    QTimeEdit* TimeEdit() const { return m_time; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetTimeOfDay(int hour, int minute, int second);
    void ShowValue();

    QCalendarWidget* m_calendar;
    ClockCtrl* m_clock;
    QTimeEdit* m_time;
    bool m_initialised = false;
};
