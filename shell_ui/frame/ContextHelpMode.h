// The help mode of Shift+F1: the pointer shows a question mark, and the next
// left click asks for the help of what it lands on instead of acting on it.
// Menus still open while the mode lasts, so that a click on an item asks for
// that item's help. Escape, a right click or the program losing the focus
// leave the mode without help.
#pragma once

#include "platform/core/WinTypes.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace frame {

// Help contexts as the framework numbers them: a command's is its id above
// the command base, a window's its resource id above the resource base.
constexpr DWORD kHelpBaseCommand = 0x10000;
constexpr DWORD kHelpBaseResource = 0x20000;
// The main window's resource.
constexpr DWORD kMainFrameResource = 1128;

// The help context of the item at a point of a widget: the command of a
// button or a menu item there, else the main window's own context.
DWORD HelpContextAt(QWidget* widget, QPoint local);

class ContextHelpMode : public QObject {
public:
    explicit ContextHelpMode(std::function<void(DWORD context)> askHelp, QObject* parent = nullptr);
    ~ContextHelpMode() override;
    ContextHelpMode(const ContextHelpMode&) = delete;
    ContextHelpMode& operator=(const ContextHelpMode&) = delete;

    void Enter();
    void Leave();
    bool IsActive() const { return m_active; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnPress(QWidget* widget, QPoint local, Qt::MouseButton button);

    std::function<void(DWORD)> m_askHelp;
    bool m_active = false;
    // The release of the click that asked for help is not the widget's either.
    bool m_swallowRelease = false;
    QPointer<QWidget> m_pressed;
};

} // namespace frame
