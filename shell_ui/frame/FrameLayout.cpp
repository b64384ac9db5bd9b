/*
 * Steps the frame through its four layout states and works out the pixel sizes that go with them.
 * The stepping methods share the current and the previous state, while the size functions are
 * static and depend on their arguments alone. Apply turns a state into sizes and leaves the split
 * between charts and accounting view to AccountingTopHeight.
 */
#include "shell_ui/frame/FrameLayout.h"

#include <algorithm>
#include <cmath>

void FrameLayout::Next()
{
    m_previous = m_state;
    m_state = (m_state + 1) % kStateCount;
}

void FrameLayout::Previous()
{
    m_previous = m_state;
    // Adding kStateCount first keeps the remainder from going negative: from state 0 it gives (0 +
    // 3) % 4 = 3.
    m_state = (m_state + kStateCount - 1) % kStateCount;
}

void FrameLayout::ToggleFirst()
{
    if (m_state != 0) {
        m_previous = m_state;
        m_state = 0;
    } else {
        // m_previous stays as it is on the way back, so repeated presses alternate: 2, 0, 2, 0.
        m_state = m_previous;
    }
}

void FrameLayout::ToggleSecond()
{
    if (m_state == 1) {
        m_state = m_previous;
    } else {
        m_previous = m_state;
        m_state = 1;
    }
}

int FrameLayout::CreationPanelWidth(int dpiX)
{
    return static_cast<int>(std::lround(450.0 * dpiX / 96.0));
}

int FrameLayout::FirstPanelWidth(int panelWidth, int space)
{
    return std::clamp(panelWidth, 0, std::max(space, 0) / 2);
}

int FrameLayout::MostPanelBesideCharts(int space)
{
    // Multiplies before dividing, so 700 pixels give 466; 2 / 3 alone would be 0.
    return std::max(space, 0) * 2 / 3;
}

int FrameLayout::LayoutPanelWidth(int dpiY)
{
    return static_cast<int>((dpiY / 192.0 + 0.5) * 290.0);
}

int FrameLayout::DefaultAccountingHeight(int dpiY)
{
    return static_cast<int>(std::lround(270.0 * dpiY / 96.0));
}

namespace {

constexpr double kLeastChartsHeight = 320.0;      // at 96 dots per inch
constexpr double kLeastAccountingHeight = 120.0;  // at 96 dots per inch

int AtDpi(double pixels, int dpiY)
{
    return static_cast<int>(std::lround(pixels * dpiY / 96.0));
}

} // namespace

int FrameLayout::LeastChartsHeight(int dpiY)
{
    return AtDpi(kLeastChartsHeight, dpiY);
}

int FrameLayout::LeastAccountingHeight(int dpiY)
{
    return AtDpi(kLeastAccountingHeight, dpiY);
}

int FrameLayout::AccountingTopHeight(bool open, int clientHeight, int accountingHeight, int dpiY)
{
    const int client = std::max(0, clientHeight);
    if (!open)
        return client;
    const int wanted = client - std::max(0, accountingHeight);
    // At 96 dots per inch with an accounting height of 270, a client of 600 leaves the charts 330.
    // A client of 400 would leave 130, so least (the smaller of 320 and 280) raises it to 280.
    const int least = std::min(LeastChartsHeight(dpiY), client - LeastAccountingHeight(dpiY));
    return std::clamp(std::max(wanted, least), 0, client);
}

FrameLayout::Sizes FrameLayout::Apply(int state, int panelWidth, int clientWidth, int clientHeight,
                                      int accountingHeight, int dpiY)
{
    Sizes sizes;
    switch (state) {
    case 0:
        sizes.panelWidth = panelWidth;
        sizes.accountingOpen = true;
        break;
    case 1:
        sizes.panelWidth = 0;
        break;
    case 2:
        sizes.panelWidth = clientWidth;
        break;
    // Takes state 3 and also a number outside the four states.
    default:
        sizes.panelWidth = 0;
        sizes.accountingOpen = true;
        break;
    }
    sizes.topHeight = AccountingTopHeight(sizes.accountingOpen, clientHeight, accountingHeight, dpiY);
    return sizes;
}
