// "Videos, Manuals, and Support": a modeless window with links to the how-to
// videos and the online manual, the help desk's contact lines and "Don't Show
// Again". It deletes itself when closed and then tells its owner.
#pragma once

#include "platform/core/WinTypes.h"

#include <QDialog>

#include <functional>
#include <string>

class CColorStatic;
class QCheckBox;
class QPushButton;

inline constexpr COLORREF kHowToLinkColour = 0xEE0000;    // blue 238
inline constexpr COLORREF kHowToVisitedColour = 0x8B1A55; // red 85, green 26, blue 139

class DLG_HowTo : public QDialog {
public:
    // `onClosed` runs when the window is gone (the main window's
    // UWM_VIDEOHELP_CLOSED: the book forgets it).
    explicit DLG_HowTo(QWidget* parent = nullptr, std::function<void()> onClosed = {});
    ~DLG_HowTo() override;

    void OnInitDialog();
    void OnVideoLink();
    void OnManualLink();
    // Close, Enter and Escape: remembers the check box and closes.
    void OnClose();
    void accept() override { OnClose(); }
    void reject() override { OnClose(); }

    QCheckBox* DontShowAgain() const { return m_dontShow; }
    QPushButton* VideoLink() const { return m_video; }
    QPushButton* ManualLink() const { return m_manual; }
    QPushButton* CloseButton() const { return m_close; }

protected:
    // Follows the owner's moves and resizes until the owner is on the screen.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Centres once more when the window system has framed this window.
    bool event(QEvent* event) override;

private:
    static void SetLinkColour(QPushButton* button, COLORREF colour);
    // Centres the window over its owner: its inside over the owner's inside,
    // its frame as the window system drew it, or while it has none yet taken
    // to be as the owner's.
    void CentreOverOwner();
    // Whether the window system has put a frame around this window.
    bool Framed() const { return frameGeometry() != geometry(); }
    // Opens the page; a link turns visited once it opened, and without a
    // browser the user is told, with the address. Enter is Close's again.
    void OpenLink(QPushButton* link, const std::string& address);

    QCheckBox* m_dontShow;
    QPushButton* m_video;
    QPushButton* m_manual;
    QPushButton* m_close;
    std::function<void()> m_onClosed;
    bool m_centredInItsFrame = false;  // centred again once framed
};
