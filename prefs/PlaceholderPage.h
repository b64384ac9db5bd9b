// A page the host shows where the full page is not in the program yet: its
// title on an otherwise empty page; loading and the buttons do nothing.
#pragma once

#include "controls/CScrollDialog.h"
#include "prefs/HostedPage.h"

#include <string>

namespace prefs {

class PlaceholderPage : public CScrollDialog, public HostedPage {
public:
    PlaceholderPage(std::string className, std::string title);

    bool Create(int templateId, QWidget* parent) override;
    QWidget* Window() override { return m_created ? this : nullptr; }
    void LoadSettings(int) override {}
    void LoadFactoryDefaults() override {}
    void LoadMyDefaults() override {}
    void SaveAsMyDefaults() override {}
    void ApplyToAll() override {}

private:
    std::string m_title;
    bool m_created = false;
};

} // namespace prefs
