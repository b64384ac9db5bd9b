#include "platform/widgets/IdleRefresh.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace {

// The user's hands on the mouse, the keyboard or a pen.
bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop: return true;
    default: return false;
    }
}

// Where the keys go, which window is in front, what shows.
bool IsFocusOrWindowChange(QEvent::Type type)
{
    switch (type) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationStateChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::WindowStateChange: return true;
    default: return false;
    }
}

// Qt's animation clock: what it animates (a bar sliding into its new
// place) follows a change, it makes none.
bool IsAnimationClock(const QObject* receiver)
{
    return receiver && (receiver->inherits("QAbstractAnimationTimer") || receiver->inherits("QUnifiedTimer"));
}

// A message of the program, or a call queued to this thread (a signal from
// another thread, a zero-time single shot), or a socket that became ready.
bool IsMessageOrCall(const QObject* receiver, QEvent::Type type)
{
    if (type >= QEvent::User && type <= QEvent::MaxUser)
        return true;
    if (type == QEvent::MetaCall)
        return !IsAnimationClock(receiver);
    return type == QEvent::SockAct || type == QEvent::SockClose;
}

// A timer of the program: a QTimer or a single shot of its own. A widget's
// timers draw (a caret's blink, a wait indicator), Qt's animation clock moves
// what Qt animates, and a refresh's timer is what runs the refreshes.
bool IsProgramTimer(const QObject* receiver)
{
    if (!receiver || dynamic_cast<const IdleRefresh*>(receiver->parent()))
        return false;
    return receiver->inherits("QTimer") || qstrcmp(receiver->metaObject()->className(), "QSingleShotTimer") == 0;
}

} // namespace

IdleRefresh::IdleRefresh(std::function<void()> refresh, int periodMs, QObject* parent)
    : QObject(parent), m_refresh(std::move(refresh)), m_periodMs(periodMs), m_timer(this)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { Run(); });
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
    Request();
}

IdleRefresh::~IdleRefresh()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool IdleRefresh::MayChangeState(const QObject* receiver, const QEvent& event)
{
    const QEvent::Type type = event.type();
    if (type == QEvent::Timer)
        return IsProgramTimer(receiver);
    return IsInput(type) || IsFocusOrWindowChange(type) || IsMessageOrCall(receiver, type);
}

void IdleRefresh::Request()
{
    if (!m_enabled || m_timer.isActive())
        return;
    const qint64 since = m_sinceRun.isValid() ? m_sinceRun.elapsed() : m_periodMs;
    m_timer.start(static_cast<int>(std::max<qint64>(0, m_periodMs - since)));
}

void IdleRefresh::SetEnabled(bool on)
{
    m_enabled = on;
    if (on)
        Request();
    else
        m_timer.stop();
}

bool IdleRefresh::eventFilter(QObject* watched, QEvent* event)
{
    // What a refresh itself sends (a button's changed state) is no news.
    if (!m_running && event && MayChangeState(watched, *event))
        Request();
    return false;
}

void IdleRefresh::Run()
{
    m_running = true;
    m_sinceRun.start();
    ++m_runs;
    m_refresh();
    m_running = false;
}
