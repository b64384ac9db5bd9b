// One of the main window's four customisable toolbars. Every bar offers the
// same catalogue of buttons and starts with its own default layout; the user
// changes it in the customisation dialog (from the bar's context menu), and
// the frame saves and restores the buttons by name in the user registry.
#pragma once

#include "platform/core/WinTypes.h"

#include <QToolBar>

#include <string>
#include <vector>

class CommandActions;
class QAction;
class UserRegistry;

class MainMenuButtons : public QToolBar {
    Q_OBJECT
public:
    MainMenuButtons(UINT barId, const QString& title, CommandActions& actions, QWidget* parent = nullptr);

    UINT BarId() const { return m_barId; }

    // Image size by resolution, then the default layout of the data mode.
    void Init(int dpiX, int appMode);
    // The default layout again (the dialog's Reset).
    void ResetButtons();
    // Drops buttons outside the mode's catalogue, keeping the order.
    void ValidateButtons();
    // The bar's commands in order; separators as 0.
    std::vector<UINT> Buttons() const;
    void SetButtons(const std::vector<UINT>& buttons);

    // Stores or restores the buttons under the value name; a stored value
    // that cannot be read leaves the bar as it is (false).
    bool SaveState(UserRegistry& registry, const std::string& name) const;
    bool RestoreState(const UserRegistry& registry, const std::string& name);

    // The image a button shows (the index in the bar's image strip); -1 for
    // a command the bar lacks.
    int ButtonImage(UINT command) const;
    bool SetButtonImage(UINT command, int image);
    QAction* ButtonAction(UINT command) const;

    // The context menu's commands.
    void OnCloseToolbar();
    void OnCustomizeToolbar();

    int ImageSize() const { return m_imageSize; }
    int AppMode() const { return m_appMode; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QAction* MakeButton(UINT command);

    UINT m_barId;
    CommandActions& m_actions;
    int m_appMode = 0;
    int m_imageSize = 20;
    std::vector<UINT> m_buttons;
};
