// The state an update handler gives a command's menu item, tool button or
// status pane: enabled, check mark (0 clear, 1 checked, 2 indeterminate),
// radio mark and text. Fields a handler leaves alone keep the item's own.
#pragma once

#include "platform/core/WinTypes.h"

#include <optional>
#include <string>

class CmdUI {
public:
    explicit CmdUI(UINT id) : m_id(id) {}

    UINT Id() const { return m_id; }

    void Enable(bool on = true) { m_enabled = on; }
    void SetCheck(int check = 1) { m_check = check; }
    void SetRadio(bool on = true) { m_radio = on; }
    void SetText(const std::string& text) { m_text = text; }

    std::optional<bool> Enabled() const { return m_enabled; }
    std::optional<int> Check() const { return m_check; }
    std::optional<bool> Radio() const { return m_radio; }
    const std::optional<std::string>& Text() const { return m_text; }

private:
    UINT m_id;
    std::optional<bool> m_enabled;
    std::optional<int> m_check;
    std::optional<bool> m_radio;
    std::optional<std::string> m_text;
};
