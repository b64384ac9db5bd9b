#include "shell_ui/frame/FrameLayout.h"

#include <cmath>

void FrameLayout::Next()
{
    m_previous = m_state;
    m_state = (m_state + 1) % kStateCount;
}

void FrameLayout::Previous()
{
    m_previous = m_state;
    m_state = (m_state + kStateCount - 1) % kStateCount;
}

void FrameLayout::ToggleFirst()
{
    if (m_state != 0) {
        m_previous = m_state;
        m_state = 0;
    } else {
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

int FrameLayout::LayoutPanelWidth(int dpiY)
{
    return static_cast<int>((dpiY / 192.0 + 0.5) * 290.0);
}

int FrameLayout::DefaultAccountingHeight(int dpiY)
{
    return static_cast<int>(std::lround(270.0 * dpiY / 96.0));
}

std::optional<int> FrameLayout::AccountingTopHeight(bool open, int clientHeight, int accountingHeight)
{
    if (!open)
        return clientHeight;
    if (clientHeight >= accountingHeight)
        return clientHeight - accountingHeight;
    return std::nullopt;
}

FrameLayout::Sizes FrameLayout::Apply(int state, int panelWidth, int clientWidth, int clientHeight,
                                      int accountingHeight, int currentTop)
{
    Sizes sizes;
    int top = currentTop;
    switch (state) {
    case 0:
        sizes.panelWidth = panelWidth;
        sizes.accountingOpen = true;
        break;
    case 1:
        sizes.panelWidth = 0;
        top = clientHeight;
        break;
    case 2:
        sizes.panelWidth = clientWidth;
        top = clientHeight;
        break;
    default:
        sizes.panelWidth = 0;
        top = 0;
        sizes.accountingOpen = true;
        break;
    }
    sizes.topHeight = AccountingTopHeight(sizes.accountingOpen, clientHeight, accountingHeight).value_or(top);
    return sizes;
}
