// An analog clock face whose hour and minute hands the user drags to set the
// time. While a hand is dragged, every move reports the time to the listener
// (queued, as a posted notification).
#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"

#include <QWidget>

#include <array>
#include <vector>

// The change notification: code 1, the time shown and the dragging flag.
struct ClockNotify {
    int code = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool dragging = true;
};
Q_DECLARE_METATYPE(ClockNotify)

// The point at dial position p (minutes clockwise from twelve) and length l.
CPoint ClockPointAt(CPoint centre, int position, int length);
// The dial position (0..59) of a point, as a dragged hand reads it.
int ClockPositionFromPoint(CPoint centre, CPoint point);
// Tick width for a radius: radius / 20, but 2 when that is below 3.
int ClockTickWidth(int radius);

class ClockCtrl : public QWidget {
    Q_OBJECT
public:
    enum Hand { HOUR_HAND = 1, MINUTE_HAND = 2, SECOND_HAND = 4 };

    explicit ClockCtrl(QWidget* parent = nullptr);

    void SetTime(int hour, int minute, int second);
    void SetTime(const COleDateTime& time);
    void SetHour(int hour) { SetTime(hour, m_minute, m_second); }
    void SetMinute(int minute) { SetTime(m_hour, minute, m_second); }
    void SetSecond(int second) { SetTime(m_hour, m_minute, second); }
    int GetHour() const { return m_hour; }
    int GetMinute() const { return m_minute; }
    int GetSecond() const { return m_second; }

    void SetEditable(bool editable) { m_editable = editable; }
    void SetFaceColor(COLORREF c) { m_faceColor = c; update(); }
    void SetHandColor(COLORREF c) { m_handColor = c; update(); }
    void SetTickColor(COLORREF c) { m_tickColor = c; update(); }
    void SetBackColor(COLORREF c) { m_backColor = c; update(); }
    void SetFaceOutline(bool on) { m_faceOutline = on; update(); }
    void SetBackOutline(bool on) { m_backOutline = on; update(); }
    COLORREF GetFaceColor() const { return m_faceColor; }
    COLORREF GetHandColor() const { return m_handColor; }
    COLORREF GetTickColor() const { return m_tickColor; }
    COLORREF GetBackColor() const { return m_backColor; }

    // Layout (computed at the first paint, or here for tests).
    void RecalcLayout();
    CPoint Centre() const { return m_centre; }
    int Radius() const { return m_radius; }
    int TickWidth() const { return m_tickWidth; }
    // The hand's outline: four points for the hour and minute hands, the
    // centre and the tip for the second hand.
    std::vector<CPoint> GetHandPolygon(int value, Hand hand) const;
    bool IsDraggingHour() const { return m_dragHour; }
    bool IsDraggingMinute() const { return m_dragMinute; }

signals:
    void TimeChanged(ClockNotify notify);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool InsideHand(int value, Hand hand, CPoint point) const;
    void PostNotify();

    bool m_faceOutline = false;
    bool m_backOutline = false;
    bool m_editable = true;
    bool m_dragHour = false;
    bool m_dragMinute = false;
    int m_tickWidth = 2;
    COLORREF m_handColor = RGB(100, 100, 200);
    COLORREF m_faceColor;
    COLORREF m_backColor;
    COLORREF m_tickColor = RGB(0, 0, 0);
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
    CPoint m_centre{0, 0};
    int m_radius = -1;
    int m_hands = HOUR_HAND | MINUTE_HAND;
};
