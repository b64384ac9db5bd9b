/*
 * Keeps a page's controls reachable by moving them in whole units when the page is smaller than it
 * was at initialisation. A resize takes the page back to its origin and derives the bars' ranges
 * from the lost size. Bar actions, and wheel turns passed on to a bar, become SB_ codes for
 * OnHScroll or OnVScroll, whose limited change ends in Scroll. The positions kept here are the
 * authority, and the bars are set to follow them.
 */
#include "controls/CScrollDialog.h"

#include <algorithm>

#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
// Positions, ranges and excesses are all counted in these units; they become pixels only where
// scroll() is called.
constexpr int kUnitAcross = 8;
constexpr int kUnitDown = 4;
// A line of the wheel, as Qt's scroll areas take it (QScrollArea's step).
constexpr int kWheelLinePixels = 20;

// The units nearest to a wheel line.
constexpr int WheelStep(int unit) { return std::max((kWheelLinePixels + unit / 2) / unit, 1); }
}

int ScrollExcess(int initial, int current, int unit)
{
    return (initial - current) / unit;
}

int ScrollRequestDelta(int code, int thumb, int position, int maximum, int pageAmount)
{
    // Each result is relative to the current position, so a thumb at 9 with the position at 4 asks
    // for 5.
    switch (code) {
    case SB_LINEUP: return -1;
    case SB_LINEDOWN: return 1;
    case SB_PAGEUP: return -pageAmount;
    case SB_PAGEDOWN: return pageAmount;
    case SB_THUMBTRACK: return thumb - position;
    case SB_TOP: return -position;
    case SB_BOTTOM: return maximum - position;
    // SB_THUMBPOSITION and SB_ENDSCROLL end here: tracking has already moved the page, so letting
    // go of the thumb asks for nothing more.
    default: return 0;
    }
}

int LimitScrollDelta(int delta, int position, int maximum)
{
    // At position 5 of 7 a change of 4 is cut to 2. The inner max keeps the upper bound from
    // falling below the lower one when maximum is negative, since std::clamp needs ordered bounds.
    return std::clamp(delta, -position, std::max(maximum - position, -position));
}

CScrollDialog::CScrollDialog(QWidget* parent)
    : QDialog(parent), m_hBar(new QScrollBar(Qt::Horizontal, this)), m_vBar(new QScrollBar(Qt::Vertical, this))
{
    // QDialog makes itself a window even with a parent; the plain widget flag embeds the page in
    // its parent instead.
    if (parent)
        setWindowFlags(Qt::Widget);
    for (QScrollBar* bar : {m_hBar, m_vBar}) {
        bar->setRange(0, 0);
        bar->hide();
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) { OnBarAction(bar, action); });
        connect(bar, &QScrollBar::sliderReleased, this, [this, bar] {
            if (bar == m_hBar)
                OnHScroll(SB_THUMBPOSITION, bar->sliderPosition(), bar);
            else
                OnVScroll(SB_THUMBPOSITION, bar->sliderPosition(), bar);
        });
    }
}

bool CScrollDialog::OnInitDialog()
{
    m_hPos = 0;
    m_vPos = 0;
    m_initialClient = size();
    m_initialised = true;
    return true;
}

void CScrollDialog::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CScrollDialog::wheelEvent(QWheelEvent* event)
{
    // The vertical bar when the page is short, else the horizontal one.
    QScrollBar* bar = m_vBar->isVisibleTo(this) ? m_vBar : (m_hBar->isVisibleTo(this) ? m_hBar : nullptr);
    if (!bar) {
        event->ignore();
        return;
    }
    // A turn of our own for the bar: one from the window system would go on
    // from a bar at its end to the bar's parent, this page, and back.
    QWheelEvent turn(bar->mapFromGlobal(event->globalPosition()), event->globalPosition(), event->pixelDelta(),
                     event->angleDelta(), event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                     event->source());
    QCoreApplication::sendEvent(bar, &turn);
    // Handing the answer back lets a turn the bar did not take travel on to the page's parent.
    event->setAccepted(turn.isAccepted());
}

void CScrollDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    OnSize(0, event->size().width(), event->size().height());
}

void CScrollDialog::OnSize(int, int, int)
{
    // A resize that comes before initialisation has no initial size to compare with, so only the
    // bars are placed.
    if (!m_initialised) {
        PlaceBars();
        return;
    }
    // The controls must be back at the origin before new ranges are worked out, as the shift to
    // undo is known only from the old positions.
    ResetScrollPosition();
    UpdateScrollRanges();
}

void CScrollDialog::ResetScrollPosition()
{
    // Undoes the sum of all shifts made by Scroll, so it has to run before the positions are
    // cleared.
    if (m_hPos != 0 || m_vPos != 0)
        scroll(m_hPos * kUnitAcross, m_vPos * kUnitDown);
    m_hPos = 0;
    m_vPos = 0;
    m_hBar->setValue(0);
    m_vBar->setValue(0);
    PlaceBars();
}

void CScrollDialog::UpdateScrollRanges()
{
    m_hExcess = ScrollExcess(m_initialClient.width(), width(), kUnitAcross);
    // A page that was 400 high and is now 370 has an excess of 30 / 4 = 7 units, which is 28
    // pixels of travel.
    m_vExcess = ScrollExcess(m_initialClient.height(), height(), kUnitDown);
    m_hMax = std::max(m_hExcess, 0);
    m_vMax = std::max(m_vExcess, 0);
    m_hPos = std::min(m_hPos, m_hMax);
    m_vPos = std::min(m_vPos, m_vMax);
    m_hBar->setRange(0, m_hMax);
    // The step is (20 + 4) / 8 = 3 units across and (20 + 2) / 4 = 5 down. It serves the wheel,
    // since OnBarAction turns a single step into one unit.
    m_hBar->setSingleStep(WheelStep(kUnitAcross));
    m_hBar->setPageStep(kUnitAcross);
    m_hBar->setValue(m_hPos);
    m_vBar->setRange(0, m_vMax);
    m_vBar->setSingleStep(WheelStep(kUnitDown));
    // A page down is the whole excess, so one step goes from end to end; OnVScroll uses the same
    // amount.
    m_vBar->setPageStep(std::max(m_vExcess, 1));
    m_vBar->setValue(m_vPos);
    m_hBar->setVisible(m_hMax > 0);
    m_vBar->setVisible(m_vMax > 0);
    PlaceBars();
}

void CScrollDialog::PlaceBars()
{
    // Visibility is asked relative to the page, which gives the right answer even while the page
    // itself is not yet shown. With both bars out, each is shortened by the other's thickness to
    // leave the corner free.
    const int thickV = m_vBar->sizeHint().width();
    const int thickH = m_hBar->sizeHint().height();
    const bool both = m_hBar->isVisibleTo(this) && m_vBar->isVisibleTo(this);
    m_vBar->setGeometry(width() - thickV, 0, thickV, height() - (both ? thickH : 0));
    m_hBar->setGeometry(0, height() - thickH, width() - (both ? thickV : 0), thickH);
    m_vBar->raise();
    m_hBar->raise();
}

void CScrollDialog::OnBarAction(QScrollBar* bar, int action)
{
    int code = SB_ENDSCROLL;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: break;
    }
    // While an action is reported, the slider position is already the new one but the bar's value
    // is still the old one.
    const int thumb = bar->sliderPosition();
    if (bar == m_hBar)
        OnHScroll(code, thumb, bar);
    else
        OnVScroll(code, thumb, bar);
}

void CScrollDialog::OnHScroll(int code, int thumb, QScrollBar*)
{
    const int delta = ScrollRequestDelta(code, thumb, m_hPos, m_hMax, kUnitAcross);
    Scroll(true, LimitScrollDelta(delta, m_hPos, m_hMax));
}

void CScrollDialog::OnVScroll(int code, int thumb, QScrollBar*)
{
    const int page = m_vExcess < 1 ? 1 : m_vExcess;
    const int delta = ScrollRequestDelta(code, thumb, m_vPos, m_vMax, page);
    Scroll(false, LimitScrollDelta(delta, m_vPos, m_vMax));
}

void CScrollDialog::Scroll(bool horizontal, int delta)
{
    QScrollBar* bar = horizontal ? m_hBar : m_vBar;
    if (delta != 0) {
        if (horizontal) {
            m_hPos += delta;
            scroll(-kUnitAcross * delta, 0);
        } else {
            m_vPos += delta;
            scroll(0, -kUnitDown * delta);
        }
        // QWidget::scroll moves every child, the bars included, so they are put back at the edges.
        PlaceBars();
    }
    // Done for a zero change too: the bar has already moved its slider by its own step and takes
    // its value from the slider afterwards, so this overrides that step.
    bar->setSliderPosition(horizontal ? m_hPos : m_vPos);
}
