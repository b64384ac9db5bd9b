/*
 * Keeps a Qt toolbar's actions in step with m_buttons, the list of command numbers that is also
 * what gets stored. Reset, validation, restore and the dialog each work out a list and hand it to
 * SetButtons, which rebuilds the whole bar. The constructor leaves the bar empty; Init sets the
 * mode and fills it. An image set by SetButtonImage lives on the action alone, so the next rebuild
 * brings back the catalogue's image.
 */
#include "shell_ui/frame/MainMenuButtons.h"

#include "controls/ResourceIcons.h"
#include "foundation/Log.h"
#include "platform/framework/UserRegistry.h"
#include "platform/widgets/CommandActions.h"
#include "shell_ui/frame/FrameCommandRules.h"
#include "shell_ui/frame/ToolbarCatalogue.h"
#include "shell_ui/frame/ToolbarCustomizeDialog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMenu>

namespace {

// Remembers the image index on the action, since a QIcon cannot be turned back into its index.
constexpr const char* kImageProperty = "qrnButtonImage";

// The program's icon of a button image; the icon engine draws it at the
// bar's image size.
QIcon ButtonIcon(int image)
{
    const char* name = ToolbarImageName(image);
    return name ? ProgramIcon(QString::fromLatin1(name)) : QIcon();
}

} // namespace

MainMenuButtons::MainMenuButtons(UINT barId, const QString& title, CommandActions& actions, QWidget* parent)
    : QToolBar(title, parent), m_barId(barId), m_actions(actions)
{
    // QMainWindow::saveState tells toolbars apart by object name, so the name is built from the
    // bar's id.
    setObjectName(QString("Toolbar%1").arg(barId));
}

void MainMenuButtons::Init(int dpiX, int appMode)
{
    // The mode must be set before ResetButtons, which reads it to choose the layout.
    m_appMode = appMode;
    m_imageSize = ToolbarImageSize(dpiX);
    setIconSize(QSize(m_imageSize, m_imageSize));
    ResetButtons();
}

void MainMenuButtons::ResetButtons()
{
    SetButtons(DefaultToolbarLayout(m_barId, m_appMode));
}

void MainMenuButtons::ValidateButtons()
{
    SetButtons(ValidateToolbarButtons(m_buttons, m_appMode));
}

std::vector<UINT> MainMenuButtons::Buttons() const
{
    return m_buttons;
}

QAction* MainMenuButtons::MakeButton(UINT command)
{
    // Commands outside this mode's catalogue (a restored layout) keep a
    // button until the next validation.
    const ToolbarButton* button = FindToolbarButton(command, 1);
    auto* action = new QAction(this);
    if (button) {
        // The name as it stands, in the tool tip and in the bar's overflow
        // menu: an "&" (of "Head & Shoulders") is no mnemonic mark.
        const QString name = QString::fromUtf8(button->name);
        action->setText(QString(name).replace('&', QStringLiteral("&&")));
        action->setToolTip(name);
        action->setIcon(ButtonIcon(button->image));
        action->setProperty(kImageProperty, button->image);
    }
    m_actions.Bind(action, command);
    return action;
}

void MainMenuButtons::SetButtons(const std::vector<UINT>& buttons)
{
    // actions() returns a list by value, so removing inside the loop does not disturb it.
    // removeAction only detaches; the bar's own actions, separators included, must also be
    // deleted. deleteLater puts that off until control is back in the event loop, as an action may
    // still be delivering its signal.
    for (QAction* action : actions()) {
        removeAction(action);
        if (action->parent() == this)
            action->deleteLater();
    }
    // Emptied before `buttons` is read, so a caller must not pass m_buttons itself.
    m_buttons.clear();
    for (UINT command : buttons) {
        if (command == kToolbarSeparator)
            addSeparator();
        else if (FindToolbarButton(command, 1))
            addAction(MakeButton(command));
        else
            continue;
        // Reached only for what was added to the bar; an unknown command is skipped in both
        // places.
        m_buttons.push_back(command);
    }
}

bool MainMenuButtons::SaveState(UserRegistry& registry, const std::string& name) const
{
    return registry.WriteString(framecmd::kToolbarRegistryKey, name, FormatToolbarButtons(m_buttons));
}

bool MainMenuButtons::RestoreState(const UserRegistry& registry, const std::string& name)
{
    std::string text;
    if (!registry.ReadString(framecmd::kToolbarRegistryKey, name, text))
        return false;
    std::vector<UINT> buttons;
    if (!ParseToolbarButtons(text, buttons)) {
        QRN_LOG_ERROR("Stored buttons of %s cannot be read; the bar keeps its layout\n", name.c_str());
        return false;
    }
    // An empty text parses to no buttons, so it empties the bar and still counts as restored.
    SetButtons(buttons);
    return true;
}

QAction* MainMenuButtons::ButtonAction(UINT command) const
{
    for (QAction* action : actions())
        if (CommandActions::CommandIdOf(action) == command)
            return action;
    return nullptr;
}

int MainMenuButtons::ButtonImage(UINT command) const
{
    const QAction* action = ButtonAction(command);
    return action ? action->property(kImageProperty).toInt() : -1;
}

bool MainMenuButtons::SetButtonImage(UINT command, int image)
{
    QAction* action = ButtonAction(command);
    if (!action)
        return false;
    action->setProperty(kImageProperty, image);
    action->setIcon(ButtonIcon(image));
    return true;
}

void MainMenuButtons::OnCloseToolbar()
{
    hide();
}

void MainMenuButtons::OnCustomizeToolbar()
{
    ToolbarCustomizeDialog dialog(m_buttons, m_barId, m_appMode, this);
    if (dialog.exec() == QDialog::Accepted)
        SetButtons(dialog.Buttons());
    // Runs after Cancel too, so a restored button outside the mode goes away even then.
    ValidateButtons();
}

void MainMenuButtons::contextMenuEvent(QContextMenuEvent* event)
{
    // The base handler is not called, so the event stops here and does not reach the main window's
    // own toolbar menu.
    QMenu menu(this);
    menu.addAction("Close Toolbar", this, [this] { OnCloseToolbar(); });
    menu.addAction("Customize Toolbar", this, [this] { OnCustomizeToolbar(); });
    menu.exec(event->globalPos());
}
