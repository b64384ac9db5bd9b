// The chart's mouse and keyboard handling: what a press, drag, release, wheel
// turn or key does on the chart, the tools it draws, and the drag and button
// state it keeps from one message to the next. The chart owns one and forwards its mouse and key
// messages to it; it works on the chart it was made for.
#pragma once

#include "account/OrderChange.h"
#include "chart/ChartMouseState.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/WinTypes.h"

#include <string>

class CChart;
class ChartHost;

class ChartInteraction {
public:
    explicit ChartInteraction(CChart& chart) : m_chart(chart) {}
    ChartInteraction(const ChartInteraction&) = delete;
    ChartInteraction& operator=(const ChartInteraction&) = delete;

    // The mouse messages; each returns non-zero when the document should
    // report a change; -24 from OnLButtonUp: the chart was deleted.
    int OnLButtonDown(UINT flags, int x, int y);
    int OnLButtonUp(UINT flags, int x, int y);
    int OnRButtonDown(UINT flags, int x, int y);
    int OnLButtonDblClk(UINT flags, int x, int y);
    int OnMButtonDown(UINT flags, int x, int y);
    int OnMButtonUp(UINT flags, int x, int y);
    int OnMouseWheel(UINT flags, short delta, int x, int y);
    int OnMouseMove(UINT flags, int x, int y);

    // Starts a tool of the document's tool command at the point, or adds the
    // click to the multi-click tool under construction. paneCode: 0 for the
    // price pane, ('A' + window) * 4 + slot for an indicator window.
    void CreateToolAtPoint(int x, int y, int paneCode);

    // The keys, acting on the tool in hand.
    void OnKeyDown(UINT virtualKey, UINT repeat, UINT flags);
    void OnKeyUp(UINT virtualKey, UINT repeat, UINT flags);
    // Types the text of the key into the Text tool in hand; false when nothing was typed.
    bool KeyToText(UINT virtualKey);
    // The text a key types, from the chart's own key table; the "?(? n ?)?"
    // form for a key the table in use lacks.
    static std::string KeyText(int virtualKey, bool shifted);

    // The drag and button state.
    ChartMouseState& Mouse() { return m_mouse; }
    const ChartMouseState& Mouse() const { return m_mouse; }
    // The order with the id follows the mouse until the next release.
    void GrabOrder(int id);
    // No order of the account stays selected; the windows showing the
    // selection are told when one was.
    void ClearAccountSelection(ChartHost* doc) const;
    // The user leaves the tool under construction: placed when it holds the
    // points it needs, else taken off the chart.
    void SettleNewTool();

private:
    // Presses in the areas of the chart.
    void PressTimeAxis(ChartHost* doc, int x, int y);
    int PressPriceAxis(ChartHost* doc, int x, int y);
    int PressPricePane(ChartHost* doc, int x, int y);
    int PressIndicatorWindow(ChartHost* doc, int window, int x, int y);
    // Holds one of the axis buttons: its step repeats until the release.
    void StartRepeatButton(int button);
    // One step of the running drag; true when a drag ran.
    bool FollowDrag(int x, int y);
    // Orders placed, grabbed and moved with the mouse. A click that places
    // none (refused, or its question answered No) returns to the pointer.
    void PlaceOrderAt(ChartHost* doc, int x, int y, bool leftButton);
    void ConfirmGrabbedOrder(ChartHost* doc);
    void MoveGrabbedOrder(ChartHost* doc, int x, int y);
    double TruncatedPrice(int x, int y);
    OrderChange OrderChangeFor(ChartHost* doc, OrderChangeKind kind, int id) const;
    bool ShowOrderAnswer(ChartHost* doc, const OrderChange& change, const OrderChangeAnswer& answer);
    // The tool under construction: further clicks, its completion by a click
    // or a release, and its discarding.
    bool AddClickToNewTool(int kind, int x, int y);
    void CompleteNewTool(ChartHost* doc, int x, int y, bool select);
    void PlaceNewTool();
    void FinishNewTool(ChartHost* doc, int x, int y);
    void DiscardNewTool();
    // The time under x, kept within the bars of the chart's source series.
    COleDateTime ClampedToolTime(int x);

    CChart& m_chart;
    ChartMouseState m_mouse;
};
