// The view of the open book: every chart of the book's grid (or its solo
// chart over the whole view), painted by the chart painter into a back buffer
// the size of the virtual screen; the paint event only copies the buffer.
// The view routes the mouse to the chart under it, maps the navigation keys
// to playback steps, picks the cursor per chart area and tool, opens the
// charts' context menus, runs their commands and prints what it shows.
#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"
#include "platform/framework/CommandRouter.h"
#include "shell/QRNDocView.h"

#include <QBasicTimer>
#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

class CChart;
class CDC;
class DrawingTool;
class QMenu;
class QPagedPaintDevice;
class QRNDoc;
class BookPainterHost;

class ChartView : public QWidget, public QRNDocView, public CommandTarget {
    Q_OBJECT
public:
    static constexpr int kWaitTimerId = 1000;
    static constexpr int kWaitPeriodMs = 250;
    static constexpr int kMaxIndicatorWindows = 10;
    static const CPoint kMouseOutside;

    // The cursor the view shows, by chart area and tool.
    enum class Cursor {
        Default,  // left to the window (areas without a cursor of their own)
        Arrow,
        Wait,
        SizeAll,
        IBeam,
        Cross,
        SizeNS,
        SizeWE,
        SplitVertical,    // the split bar between panes (margin lines above and below)
        SplitHorizontal,  // the split bar at the right margin
        MagnifyPlus,
        MagnifyMinus,
        Unchanged,  // the chart being dragged keeps the cursor it set
    };

    explicit ChartView(QWidget* parent = nullptr);
    ~ChartView() override;
    ChartView(const ChartView&) = delete;
    ChartView& operator=(const ChartView&) = delete;

    // Attaches the view to a book (null detaches it).
    void SetDocument(QRNDoc* doc);
    QRNDoc* GetDocument() const { return m_doc; }

    // ---- Painting and grid layout --------------------------------------------
    void OnUpdate(QRNDocView* sender, long hint, void* arg) override;
    void DrawChart(int chartId) override;
    CRect GetGridClientRect() const override;
    void InvalidateChartScales();
    const QImage& BackBuffer() const { return m_backImage; }
    CDC& BackDC() const { return *m_backDC; }
    // The size of one grid cell in a client area (counts of 0 count as 1).
    static CSize CellSize(int clientWidth, int clientHeight, int rows, int columns);
    // Where a cell is painted: the remainder strip right and below stays outside.
    static CRect CellPaintRect(CPoint cell, int clientWidth, int clientHeight, int rows, int columns);
    // The strips right of the last column and below the last row that no
    // cell covers; painted with the grid.
    static std::vector<CRect> RemainderStrips(const CRect& client, int rows, int columns);
    // The back buffer's size in the view's pixels (it holds devicePixelRatio
    // times as many).
    QSize BackBufferSize() const;
    // Where a cell takes mouse events: the last column and row reach the edges.
    static CRect CellHitRect(CPoint cell, int clientWidth, int clientHeight, int rows, int columns);
    // The cell whose hit rectangle holds the point; (-1, -1) for none.
    CPoint HitCell(CPoint point) const;
    // The start picture of an empty book: the mode's colour and centred logo.
    static void PaintStartPicture(CDC& dc, const CRect& client, int appMode);
    static COLORREF StartColour(int appMode);
    bool IsWaitTimerActive() const { return m_waitTimer.isActive(); }
    void OnTimer(int timerId);

    // ---- Mouse, keyboard and cursor (client coordinates, MK_ flags) -----------
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnMButtonDown(UINT flags, CPoint point);
    void OnMButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMouseLeave();
    void OnKeyDown(UINT virtualKey, UINT repeat, UINT flags);
    void OnKeyUp(UINT virtualKey, UINT repeat, UINT flags);
    Cursor CursorAt(CPoint point) const;
    CPoint MousePoint() const { return m_mousePoint; }
    CPoint PressCell() const { return m_pressCell; }
    bool HasCapture() const { return m_capture; }

    // ---- Context menus ----------------------------------------------------------
    // Builds the popup a right press at the point opens (after making its chart
    // active and offering it the press) and records its target; null when no
    // menu opens. The view shows it; tests read it.
    std::unique_ptr<QMenu> BuildContextMenu(UINT flags, CPoint point);
    // The command id an action of the view's menus carries; 0 for none.
    static UINT MenuCommandId(const QAction* action);

    // ---- Printing ------------------------------------------------------------
    // The largest picture of the view's proportions that fits the page.
    static CSize FitToPage(CSize view, CSize page);
    // Prints the client part of the back buffer onto the device's page.
    void PrintTo(QPagedPaintDevice& device);
    // Ctrl+P: the print dialog, then the page; 57608: the default printer.
    void OnFilePrint(bool withDialog);
    // Writes the view as a one-page PDF; false when the file cannot be written.
    bool PrintToPdf(const std::string& path);

    // Turns every pivot-point overlay off and clears the chart's overlay selection.
    void RemovePivotPoints(CChart& chart);

    // The menu's target, kept from a right press until a command consumes it.
    int m_menuChartId = -1;
    COleDateTime m_playToTime;
    int m_menuWindow = -1;
    bool m_replaceSlot = false;
    int m_menuSlot = -1;
    int m_menuOrderId = -1;
    DrawingTool* m_menuTool = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool IsSoloMode() const;
    int Rows() const;
    int Columns() const;
    void DrawSolo(int chartId, const CRect& client);
    CRect DrawGrid(int chartId, const CRect& client);
    void PaintCell(const CRect& cell, CChart* chart, bool active);
    void RefreshWindow(const CRect& rect);
    void OnSize();
    void Capture();
    void ReleaseCapture();
    void SendToCell(CPoint cell, int kind, UINT flags, CPoint point, short wheel = 0, bool invalidate = false);
    std::shared_ptr<CChart> ChartAtPoint(CPoint point) const;
    std::shared_ptr<CChart> ChartForCursor(CPoint point) const;
    Cursor ToolCursor(const CChart& chart) const;
    void ApplyCursor(CPoint point);
    void RegisterCommands();

    // Context menus by what lies under the point.
    void BindMenu(QMenu& menu);
    std::unique_ptr<QMenu> OrderMenu(CChart& chart, CPoint point);
    std::unique_ptr<QMenu> ToolMenu(CChart& chart, CPoint point);
    std::unique_ptr<QMenu> ChartMenu(CChart& chart, CPoint point);
    static int PreparePivotItems(QMenu* menu, const CChart& chart, int code, int mode);
    std::unique_ptr<QMenu> OverlayLegendMenu(CChart& chart, CPoint point);
    std::unique_ptr<QMenu> IndicatorWindowMenu(CChart& chart, CPoint point);
    std::unique_ptr<QMenu> IndicatorLegendMenu(CChart& chart, CPoint point);

    // Commands and their shared steps.
    void Hint(long hint, int argument);
    void HintAlone(long hint);
    void Modified();
    void RepaintMenuChart();
    void RedrawMenuChart();
    std::shared_ptr<CChart> MenuChart() const;
    void ResetMenuTarget();
    void OnTimeFrame(UINT id);
    void OnBarType(UINT id);
    void FlipChartSetting(UINT id);
    bool PassAutoTradeGuard(CChart& chart, int guardedOverlay);
    void OnOverlayToggle(UINT id);
    void OnTimeZones();
    void OnToolPreferences();
    void OnStudy(UINT id);
    void AddStudyWindow(CChart& chart, int kind);
    void ReplaceStudy(CChart& chart, int kind);
    void ToggleStudy(CChart& chart, int kind);
    void RemoveStudy(CChart& chart, int window, int slot);
    void StudyChanged(CChart& chart, int window, bool addedOrReplaced);
    void OnRemove();
    void OnAddIndicatorWindow();
    void OnToolCommand(UINT id);
    void OnDeleteAllTools();
    void OnOrderCommand(UINT id);
    void OnDefaults(UINT id);
    void OnPlayTo();

    QRNDoc* m_doc = nullptr;
    std::unique_ptr<BookPainterHost> m_host;
    CPoint m_pressCell{0, 0};
    CPoint m_mousePoint{0, 0};
    void MakeBackBuffer(QSize logical, qreal ratio);
    void FollowScreen();

    QImage m_backImage;
    std::unique_ptr<CDC> m_backDC;
    int m_savedDC = 0;
    bool m_suppressBlit = false;
    bool m_trackingLeave = false;
    bool m_capture = false;
    QBasicTimer m_waitTimer;
};
