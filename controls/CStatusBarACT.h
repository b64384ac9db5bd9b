// The main frame's status bar. Each pane can be clickable (a press or a
// double click sends the pane's command), show its own or a hand cursor,
// size itself to its text or show a small icon, and has a tooltip; whatever
// follows the first line feed of a pane text becomes the pane's tooltip.
// Panes named to give way are left out, in their order, while the bar is
// narrower than its panes, so that the bar never holds its window wider
// than the screen.
#pragma once

#include "platform/core/WinTypes.h"
#include "platform/framework/WinMessages.h"

#include <QCursor>
#include <QStatusBar>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QLabel;

struct SBACTPANEINFO {
    UINT nID;
    UINT nTipID;
    UINT nFlags;
    UINT nCursorID;
};

constexpr UINT SBACT_FIT_TEXT = 0x0001;
constexpr UINT SBACT_CLICKABLE = 0x0002;
constexpr UINT SBACT_HAND_CURSOR = 0x0004;
constexpr UINT SBACT_ICON_PANE = 0x0008;
constexpr UINT SBACT_ON_DBLCLICK = 0x0100;
constexpr UINT SBACT_ON_CLICK = 0x0200;
constexpr UINT SBACT_LEFT = 0x1000;
constexpr UINT SBACT_RIGHT = 0x2000;
constexpr UINT SBACT_MIDDLE = 0x4000;

// Mouse message numbers carried in a pane command's high word.
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;

// Pane styles.
constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_STRETCH = 0x0800;

// Flags as stored: no firing kind means double click, no button means left.
UINT NormalizePaneFlags(UINT flags);
// Whether a mouse message on a pane with these (stored) flags fires its command.
bool PaneFires(UINT flags, UINT mouseMessage);
// The shown text and the tooltip of a pane text ("value\ntip").
std::pair<std::string, std::optional<std::string>> SplitPaneText(const std::string& text);

class CStatusBarACT : public QStatusBar {
    Q_OBJECT
public:
    explicit CStatusBarACT(QWidget* parent = nullptr);

    bool SetPanes(const SBACTPANEINFO* panes, int count);
    int PaneCount() const { return static_cast<int>(m_panes.size()); }
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;

    // The pane's text (the part before a line feed is shown; the rest is its tooltip).
    bool SetPaneText(int index, const std::string& text);
    std::string GetPaneText(int index) const;
    bool SetPaneTooltip(int index, const std::string& text);
    bool SetPaneTooltipByID(UINT id, const std::string& text);
    bool SetPaneTooltip(int index, UINT stringId);
    std::string GetPaneTooltip(int index) const;
    bool HasPaneTooltip(int index) const;

    bool SetPaneFlags(int index, UINT flags);
    bool SetPaneFlagsByID(UINT id, UINT flags);
    UINT GetPaneFlags(int index) const;
    UINT GetPaneFlagsByID(UINT id) const;

    bool SetPaneCursor(int index, std::optional<QCursor> cursor);
    bool SetPaneCursor(int index, UINT cursorId);
    bool SetPaneCursorByID(UINT id, std::optional<QCursor> cursor);
    std::optional<QCursor> GetPaneCursor(int index) const;
    std::optional<QCursor> GetPaneCursorByID(UINT id) const;
    void SetHandCursor(std::optional<QCursor> cursor, bool preferSystemHand);
    bool SetHandCursor(UINT cursorId, bool preferSystemHand);

    void SetPaneInfo(int index, UINT id, UINT style, int width);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    void SetPaneWidth(int index, int width);
    bool SetPaneFromRecord(const SBACTPANEINFO& record);

    // The panes (by id) that give way, first to last, while the bar is too
    // narrow for every pane; each shows again once there is room for it.
    void SetPanesGivingWay(std::vector<UINT> ids);
    // Whether the pane shows now (false for a pane that gave way).
    bool PaneShown(int index) const;
    // The bar's least width: its panes but those that give way.
    QSize minimumSizeHint() const override;

    // The pane under a point of the bar, -1 for none.
    int PaneFromPoint(const QPoint& point) const;
    QRect PaneRect(int index) const;
    // The cursor the bar shows over the point; nullopt leaves the usual one.
    std::optional<QCursor> CursorAt(const QPoint& point) const;
    QLabel* PaneLabel(int index) const;

signals:
    // A firing press: wParam carries the pane's command id (low word) and the
    // mouse message (high word); lParam is 0.
    void Command(WPARAM wParam, LPARAM lParam);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Pane {
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        UINT flags = 0;
        bool flagsSet = false;
        std::optional<QCursor> cursor;
        std::optional<std::string> tip;
        std::string text;
        QLabel* label = nullptr;
        bool gaveWay = false;
    };
    bool Valid(int index) const { return index >= 0 && index < PaneCount(); }
    void FirePaneCommand(const QPoint& point, UINT mouseMessage);
    void FitPaneToText(int index);
    void ApplyGeometry(int index);
    int PaneWidthInBar(int index) const;
    int ItemSpacing() const;
    int BarChrome(int spacing) const;
    void GiveWay();

    std::vector<Pane> m_panes;
    std::vector<UINT> m_givingWay;  // the panes that give way, first to last
    int m_leastWidth = 0;           // the width of the panes that never give way
    bool m_fitting = false;
    std::optional<QCursor> m_hand;
    bool m_preferSystemHand = false;
};
