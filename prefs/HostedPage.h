// What the preferences host calls on each of its pages.
#pragma once

class QWidget;

namespace prefs {

class HostedPage {
public:
    virtual ~HostedPage() = default;

    // Creates the page's window, hidden, as a child of parent; false on failure.
    virtual bool Create(int templateId, QWidget* parent) = 0;
    // The page's window; null until Create succeeded.
    virtual QWidget* Window() = 0;
    // Fills the page from its object; arg is used only by the two list pages.
    virtual void LoadSettings(int arg) = 0;
    virtual void LoadFactoryDefaults() = 0;
    virtual void LoadMyDefaults() = 0;
    virtual void SaveAsMyDefaults() = 0;
    virtual void ApplyToAll() = 0;
    // The Flag page's list of picture files; the host calls it on every show.
    virtual void RefreshFlagFiles() {}
};

} // namespace prefs
