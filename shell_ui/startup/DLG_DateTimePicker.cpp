/*
 * Holds one value, m_dateTime, and treats the three controls as views of it. A time change from
 * the field or the clock goes through SetTimeOfDay(), which updates the value and then rewrites
 * all the controls; a chosen day updates the value alone. The caller's value is read into the
 * controls at the first show. Cancel does not restore the earlier value, so m_dateTime counts only
 * after OK.
 */
#include "shell_ui/startup/DLG_DateTimePicker.h"

#include "controls/ClockCtrl.h"
#include "shell/QRN.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

DLG_DateTimePicker::DLG_DateTimePicker(QWidget* parent)
    : QDialog(parent),
      m_dateTime(QRNApp::GetServerTime()),
      m_calendar(new QCalendarWidget),
      m_clock(new ClockCtrl),
      m_time(new QTimeEdit)
{
    setWindowTitle(tr("Set Date and Time"));
    m_calendar->setObjectName("1401");
    m_time->setObjectName("1402");
    m_clock->setObjectName("1403");
    m_time->setDisplayFormat("HH:mm:ss");
    m_time->setAlignment(Qt::AlignRight);
    m_clock->setMinimumSize(120, 120);

    auto* dateBox = new QGroupBox(tr("Date"));
    (new QVBoxLayout(dateBox))->addWidget(m_calendar);
    auto* timeBox = new QGroupBox(tr("Time"));
    auto* timeLayout = new QVBoxLayout(timeBox);
    timeLayout->addWidget(m_clock, 1);
    timeLayout->addWidget(m_time);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* top = new QHBoxLayout;
    top->addWidget(dateBox);
    top->addWidget(timeBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, [this] { OnSelectDate(); });
    connect(m_time, &QTimeEdit::timeChanged, this, [this] { OnTimeChange(); });
    connect(m_clock, &ClockCtrl::TimeChanged, this, [this](ClockNotify notify) { OnClockNotify(notify); });
}

void DLG_DateTimePicker::showEvent(QShowEvent* event)
{
    // Filled at the first show only: a value set later needs OnInitDialog() called again to
    // appear.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void DLG_DateTimePicker::OnInitDialog()
{
    m_initialised = true;
    ShowValue();
}

void DLG_DateTimePicker::ShowValue()
{
    // Without the blockers, refilling the calendar and the time field would call OnSelectDate()
    // and OnTimeChange() and re-enter this method half way through.
    const QSignalBlocker calendar(m_calendar);
    const QSignalBlocker time(m_time);
    m_calendar->setSelectedDate(QDate(m_dateTime.GetYear(), m_dateTime.GetMonth(), m_dateTime.GetDay()));
    m_clock->SetTime(m_dateTime.GetHour(), m_dateTime.GetMinute(), m_dateTime.GetSecond());
    m_time->setTime(QTime(m_dateTime.GetHour(), m_dateTime.GetMinute(), m_dateTime.GetSecond()));
}

void DLG_DateTimePicker::OnSelectDate()
{
    const QDate day = m_calendar->selectedDate();
    COleDateTime value;
    // SetDateTime() returns 0 for a valid date. Working on a local value leaves m_dateTime
    // untouched otherwise.
    if (value.SetDateTime(day.year(), day.month(), day.day(), m_dateTime.GetHour(), m_dateTime.GetMinute(),
                          m_dateTime.GetSecond()) == 0)
        m_dateTime = value;
}

void DLG_DateTimePicker::SetTimeOfDay(int hour, int minute, int second)
{
    COleDateTime value;
    if (value.SetDateTime(m_dateTime.GetYear(), m_dateTime.GetMonth(), m_dateTime.GetDay(), hour, minute, second) == 0)
        m_dateTime = value;
    // Runs after a rejected time too, which puts the controls back to the last valid value.
    ShowValue();
}

void DLG_DateTimePicker::OnTimeChange()
{
    const QTime time = m_time->time();
    SetTimeOfDay(time.hour(), time.minute(), time.second());
}

void DLG_DateTimePicker::OnClockNotify(const ClockNotify& notify)
{
    if (notify.code != 1)
        return;
    // The dial shows twelve hours: the value keeps its half of the day.
    const int afternoon = m_dateTime.GetHour() >= 12 ? 12 : 0;
    // At 15:20 a dial reading of 4:30 gives 4 + 12, so 16:30. A reading of 12:05 gives 12:05 in
    // the afternoon and 0:05 in the morning, because 12 % 12 is 0.
    SetTimeOfDay(notify.hour % 12 + afternoon, notify.minute, notify.second);
}
