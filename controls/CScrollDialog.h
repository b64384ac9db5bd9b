// The base of the settings pages and the Data tab: a page whose design may be
// larger than the pane that shows it. When the pane is smaller than the page
// was at initialisation, scroll bars cover the hidden part (8 pixels a unit
// across, 4 down) and scrolling moves the page's controls; the wheel turns
// the page wherever no control takes it, a line of the wheel as far as in
// Qt's own scroll areas (the bar's arrows and keys still move one unit).
#pragma once

#include "controls/ScrollCodes.h"

#include <QDialog>

class QScrollBar;

// Units by which the current size falls short of the initial one
// (truncated toward zero; negative when larger).
int ScrollExcess(int initial, int current, int unit);

// The unit change a scroll request asks for, before limiting. `pageAmount`
// is the page size in units (8 across; the vertical excess down, at least 1).
int ScrollRequestDelta(int code, int thumb, int position, int maximum, int pageAmount);
// The change limited so the position stays within 0..maximum.
int LimitScrollDelta(int delta, int position, int maximum);

class CScrollDialog : public QDialog {
    Q_OBJECT
public:
    explicit CScrollDialog(QWidget* parent = nullptr);

    // Records the page's size as its initial client size and starts scrolling
    // from the origin; runs by itself at the first show when not called.
    virtual bool OnInitDialog();
    virtual void OnHScroll(int code, int thumb, QScrollBar* bar);
    virtual void OnVScroll(int code, int thumb, QScrollBar* bar);
    virtual void OnSize(int type, int width, int height);

    void ResetScrollPosition();
    void UpdateScrollRanges();

    int HorizontalPosition() const { return m_hPos; }
    int VerticalPosition() const { return m_vPos; }
    int HorizontalMaximum() const { return m_hMax; }
    int VerticalMaximum() const { return m_vMax; }
    QScrollBar* HorizontalBar() const { return m_hBar; }
    QScrollBar* VerticalBar() const { return m_vBar; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The wheel over the page, where no control takes it, turns the page as
    // it would over the page's scroll bar.
    void wheelEvent(QWheelEvent* event) override;

private:
    void OnBarAction(QScrollBar* bar, int action);
    void Scroll(bool horizontal, int delta);
    void PlaceBars();

    int m_hExcess = 0;
    int m_vExcess = 0;
    int m_vMax = 0;
    int m_hMax = 0;
    int m_vPos = 0;
    int m_hPos = 0;
    QSize m_initialClient;
    bool m_initialised = false;
    QScrollBar* m_hBar;
    QScrollBar* m_vBar;
};
