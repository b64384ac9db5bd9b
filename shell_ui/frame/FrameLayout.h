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

#include <optional>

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
    // The control panel's width when a layout state is applied:
    // trunc((dpiY / 192 + 0.5) * 290), 290 at 96 dots per inch.
    static int LayoutPanelWidth(int dpiY);
    // The accounting view's height: 270 pixels at 96 dots per inch (vertical),
    // to the nearest pixel.
    static int DefaultAccountingHeight(int dpiY);

    // The height of the upper splitter row (charts and control panel) once
    // the accounting view is opened or closed in a client of that height;
    // nullopt when the row keeps the height it has (opening in a client
    // lower than the accounting view).
    static std::optional<int> AccountingTopHeight(bool open, int clientHeight, int accountingHeight);

    // The sizes a state gives the splitters.
    struct Sizes {
        int panelWidth = 0;       // the inner splitter's first column
        int topHeight = 0;        // the outer splitter's first row
        bool accountingOpen = false;
    };
    // currentTop: the upper row's height before the change (kept where the
    // accounting view cannot open in a low client).
    static Sizes Apply(int state, int panelWidth, int clientWidth, int clientHeight, int accountingHeight,
                       int currentTop);

private:
    int m_state = 0;
    int m_previous = 0;
};
