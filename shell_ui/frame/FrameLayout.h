// The main frame's pane layout: the control panel beside the chart pane,
// both above the accounting view. Four layout states, stepped by F6 (next),
// Shift+F6 (previous), Alt+F6 (to state 0 and back) and Ctrl+F6 (to state 1
// and back):
//   0  control panel at its width, accounting view open
//   1  control panel hidden, accounting view closed
//   2  control panel over the whole width, accounting view closed
//   3  control panel hidden, accounting view open
// Pure arithmetic: the frame applies the sizes to its splitters.
#pragma once

class FrameLayout {
public:
    static constexpr int kStateCount = 4;

    int State() const { return m_state; }
    int PreviousState() const { return m_previous; }

    void Next();
    void Previous();
    void ToggleFirst();   // Alt+F6
    void ToggleSecond();  // Ctrl+F6

    // The control panel's width when the frame is created: 450 pixels at 96
    // dots per inch (horizontal), to the nearest pixel.
    static int CreationPanelWidth(int dpiX);
    // The control panel's width when the window first shows with `space`
    // pixels for the panel and the charts: its width, but no more than half
    // of them, so that in a narrow window (a small screen, a large scale) the
    // charts keep as much room as the panel.
    static int FirstPanelWidth(int panelWidth, int space);
    // The widest the control panel becomes beside the charts on its own
    // account (widening for its lists, giving way as the window narrows):
    // two thirds of the `space` the two share.
    static int MostPanelBesideCharts(int space);
    // The control panel's width when a layout state is applied:
    // trunc((dpiY / 192 + 0.5) * 290), 290 at 96 dots per inch.
    static int LayoutPanelWidth(int dpiY);
    // The accounting view's height: 270 pixels at 96 dots per inch (vertical),
    // to the nearest pixel.
    static int DefaultAccountingHeight(int dpiY);

    // The least height the upper row (the charts) keeps while the
    // accounting view is open: 320 pixels at 96 dots per inch, enough for a
    // grid of two rows of charts whose price panes can be read. The
    // accounting view gives way first, down to its own least height (120
    // pixels at 96 dots per inch: its buttons and the first rows of its
    // list); below that the two share the shortage.
    static int LeastChartsHeight(int dpiY);
    static int LeastAccountingHeight(int dpiY);

    // The height of the upper splitter row (charts and control panel) once
    // the accounting view is opened or closed in a client of that height.
    static int AccountingTopHeight(bool open, int clientHeight, int accountingHeight, int dpiY);

    // The sizes a state gives the splitters.
    struct Sizes {
        int panelWidth = 0;       // the inner splitter's first column
        int topHeight = 0;        // the outer splitter's first row
        bool accountingOpen = false;
    };
    static Sizes Apply(int state, int panelWidth, int clientWidth, int clientHeight, int accountingHeight, int dpiY);

private:
    int m_state = 0;
    int m_previous = 0;
};
