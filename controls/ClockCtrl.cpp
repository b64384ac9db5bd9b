/*
 * Draws an analogue clock and lets the user drag its hour and minute hands. Angles are handled as
 * dial positions, 0 to 59 clockwise from twelve; ClockPointAt turns a position into a pixel and
 * ClockPositionFromPoint does the reverse. GetHandPolygon serves both painting and hit testing, so
 * a hand is grabbed exactly where it is drawn. Painting and pressing first call RecalcLayout while
 * the radius is still negative. Each drag step repaints and queues a TimeChanged signal.
 */
#include "controls/ClockCtrl.h"

#include "platform/framework/DisplayMetrics.h"
#include "platform/gdi/DC.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QPolygon>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

QPolygon ToPolygon(const std::vector<CPoint>& points)
{
    QPolygon polygon;
    for (const CPoint& p : points)
        polygon << QPoint(p.x, p.y);
    return polygon;
}

} // namespace

CPoint ClockPointAt(CPoint centre, int position, int length)
{
    // Screen y grows downward, so twelve lies at 270 degrees: position 0 gives 15 * 6 + 180 = 270,
    // and position 15 gives 360, to the right. Positions down to -15 work as well, which the
    // hands' side points need.
    const double degrees = ((position + 15) % 60) * 6 + 180;
    const double radians = degrees * kPi / 180.0;
    return CPoint(centre.x + static_cast<int>(std::cos(radians) * length),
                  centre.y + static_cast<int>(std::sin(radians) * length));
}

int ClockPositionFromPoint(CPoint centre, CPoint point)
{
    const double degrees = std::atan2(point.y - centre.y, point.x - centre.x) * 180.0 / kPi;
    // A point straight to the right has 0 degrees, giving -30 - 15 = -45 and then 15. Straight up
    // has -90, giving -60 and then 60, which the last remainder turns into 0.
    int position = static_cast<int>((degrees - 180.0) / 6.0 - 15.0);
    if (position < 0)
        position = position % 60 + 60;
    return position % 60;
}

int ClockTickWidth(int radius)
{
    const int width = radius / 20;
    // Radii below 60 all get a width of 2, and paintEvent then leaves out the minute marks between
    // the hours.
    return width < 3 ? 2 : width;
}

ClockCtrl::ClockCtrl(QWidget* parent)
    : QWidget(parent), m_faceColor(SystemColor(COLOR_BTNFACE)), m_backColor(SystemColor(COLOR_BTNFACE))
{
    // Lets a ClockNotify travel through queued signal connections.
    qRegisterMetaType<ClockNotify>();
}

void ClockCtrl::SetTime(int hour, int minute, int second)
{
    if (hour != m_hour || minute != m_minute) {
        // The added 12 brings negative hours into range: -1 becomes 11, and 15 becomes 3.
        m_hour = ((hour % 12) + 12) % 12;
        m_minute = ((minute % 60) + 60) % 60;
    }
    m_second = ((second % 60) + 60) % 60;
    update();
}

void ClockCtrl::SetTime(const COleDateTime& time)
{
    SetTime(time.GetHour(), time.GetMinute(), time.GetSecond());
}

void ClockCtrl::RecalcLayout()
{
    m_centre = CPoint(width() / 2, height() / 2);
    m_radius = std::min(width() / 2, height() / 2);
    m_tickWidth = ClockTickWidth(m_radius);
}

std::vector<CPoint> ClockCtrl::GetHandPolygon(int value, Hand hand) const
{
    // Before the first layout the radius is negative; the hand then shrinks to nothing instead of
    // pointing backwards.
    const int radius = std::max(m_radius, 0);
    // The second hand is a line of two points, and paintEvent relies on exactly these.
    if (hand == SECOND_HAND)
        return {m_centre, ClockPointAt(m_centre, value, MulDiv(radius, 90, 100))};
    const bool hour = hand == HOUR_HAND;
    const int length = MulDiv(radius, hour ? 65 : 90, 100);
    // The hour hand creeps on with the minutes: half past three gives 3 * 5 + 30 / 12 = 17.
    const int position = hour ? value * 5 + m_minute / 12 : value;
    // A kite around the centre: a short tail opposite the tip, the tip itself, and a side point at
    // a right angle on either side.
    return {ClockPointAt(m_centre, position + 30, m_tickWidth * 2), ClockPointAt(m_centre, position + 15, m_tickWidth),
            ClockPointAt(m_centre, position, length), ClockPointAt(m_centre, position - 15, m_tickWidth)};
}

void ClockCtrl::paintEvent(QPaintEvent*)
{
    if (m_radius < 0)
        RecalcLayout();
    CDC dc(this);
    // A null pen draws no border and leaves the rectangle a pixel smaller, so it is grown by one
    // to make up for that.
    const int e = m_backOutline ? 0 : 1;
    const int r = m_radius;
    CBrush back(m_backColor);
    CBrush* oldBrush = dc.SelectObject(&back);
    CPen* oldPen = nullptr;
    CGdiObject* nullPen = nullptr;
    if (!m_backOutline)
        nullPen = dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(m_centre.x - r - 1 - e, m_centre.y - r - 1 - e, m_centre.x + r + e, m_centre.y + r + e);
    if (nullPen)
        dc.SelectObject(nullPen);

    CBrush face(m_faceColor);
    dc.SelectObject(&face);
    if (!m_faceOutline)
        nullPen = dc.SelectStockObject(NULL_PEN);
    dc.Ellipse(m_centre.x - r, m_centre.y - r, m_centre.x + r, m_centre.y + r);
    if (!m_faceOutline)
        dc.SelectObject(nullPen);

    const COLORREF shadow = SystemColor(COLOR_BTNSHADOW);
    auto frame3d = [&](const CRect& rc) {
        dc.FillSolidRect(CRect(rc.left, rc.top, rc.right - 1, rc.top + 1), m_tickColor);
        dc.FillSolidRect(CRect(rc.left, rc.top, rc.left + 1, rc.bottom - 1), m_tickColor);
        dc.FillSolidRect(CRect(rc.left, rc.bottom - 1, rc.right, rc.bottom), shadow);
        dc.FillSolidRect(CRect(rc.right - 1, rc.top, rc.right, rc.bottom), shadow);
    };
    for (int p = 0; p < 60; ++p) {
        const CPoint at = ClockPointAt(m_centre, p, MulDiv(r, 90, 100));
        if (p % 5 == 0) {
            // A tick width of 5 gives a half of 3 and so a mark 6 pixels square.
            const int half = m_tickWidth / 2 + 1;
            const CRect box(at.x - half, at.y - half, at.x + half, at.y + half);
            dc.FillSolidRect(box, m_tickColor);
            frame3d(box);
        } else if (m_tickWidth > 2) {
            frame3d(CRect(at.x - 1, at.y - 1, at.x + 1, at.y + 1));
        }
    }

    CBrush hand(m_handColor);
    CPen outline(PS_SOLID, 1, RGB(0, 0, 0));
    dc.SelectObject(&hand);
    oldPen = dc.SelectObject(&outline);
    for (Hand h : {HOUR_HAND, MINUTE_HAND}) {
        if (!(m_hands & h))
            continue;
        const auto points = GetHandPolygon(h == HOUR_HAND ? m_hour : m_minute, h);
        dc.Polygon(points.data(), static_cast<int>(points.size()));
    }
    if (m_hands & SECOND_HAND) {
        const auto line = GetHandPolygon(m_second, SECOND_HAND);
        dc.MoveTo(line[0]);
        dc.LineTo(line[1]);
    }
    // The first pen and brush go back in before the local ones are destroyed, as GDI objects must
    // not be deleted while selected.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

bool ClockCtrl::InsideHand(int value, Hand hand, CPoint point) const
{
    QPainterPath path;
    path.addPolygon(ToPolygon(GetHandPolygon(value, hand)));
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    return path.contains(QPointF(point.x, point.y));
}

void ClockCtrl::mousePressEvent(QMouseEvent* event)
{
    if (!m_editable || event->button() != Qt::LeftButton)
        return;
    if (m_radius < 0)
        RecalcLayout();
    const CPoint point(event->position().toPoint().x(), event->position().toPoint().y());
    // The minute hand is tried first and so wins where the hands overlap near the centre. A press
    // on neither hand sets the seconds, which show at the repaint on release.
    if (InsideHand(m_minute, MINUTE_HAND, point))
        m_dragMinute = true;
    else if (InsideHand(m_hour, HOUR_HAND, point))
        m_dragHour = true;
    else
        m_second = ClockPositionFromPoint(m_centre, point);
}

void ClockCtrl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_editable || !(m_dragHour || m_dragMinute))
        return;
    const CPoint point(event->position().toPoint().x(), event->position().toPoint().y());
    const int position = ClockPositionFromPoint(m_centre, point);
    // A drag changes one value only: taking the minute hand past twelve leaves the hour as it was.
    // For the hour, position 17 gives 17 / 5 = 3.
    if (m_dragMinute)
        m_minute = position;
    else
        m_hour = position / 5;
    update();
    PostNotify();
}

void ClockCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_editable || event->button() != Qt::LeftButton)
        return;
    m_dragHour = false;
    m_dragMinute = false;
    update();
}

void ClockCtrl::PostNotify()
{
    ClockNotify notify;
    notify.hour = m_hour;
    notify.minute = m_minute;
    notify.second = m_second;
    // The values are copied now and the signal goes out from the event loop, after the mouse
    // handler has returned. With the clock as context, a call still waiting is dropped when the
    // clock is destroyed.
    QMetaObject::invokeMethod(this, [this, notify] { emit TimeChanged(notify); }, Qt::QueuedConnection);
}
