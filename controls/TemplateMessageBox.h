// The program's own message box: an icon, the message, a row of push buttons
// and an optional "Don't ask me again" check box. A ticked answer is kept in
// the preference store under a key the caller names, and later calls with
// that key return it at once without showing anything.
#pragma once

#include "platform/framework/MessageBoxService.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QPushButton;

// Extra type bits of the template message box.
constexpr UINT MB_DONTASKAGAIN = 0x01000000;   // the check box and the remembered answer
constexpr UINT MB_NORESOURCE = 0x20000000;     // English captions, no string look-up
constexpr UINT MB_NOSOUND = 0x40000000;        // no sound when the box opens
constexpr UINT MB_ANSWER_REMEMBERED = MB_DONTASKAGAIN; // bit added to a ticked answer

// Options of the parameter record.
constexpr UINT MBP_RIGHT_ALIGN_BUTTONS = 0x00000001;

// Control ids of the box.
constexpr int IDC_MSGBOX_ICON = 1000;
constexpr int IDC_MSGBOX_TEXT = 1001;
constexpr int IDC_MSGBOX_HELP = 300;
constexpr int IDC_MSGBOX_CHECKBOX = 5555;

// String numbers of the button captions.
constexpr UINT IDS_MSGBOX_OK = 9001;
constexpr UINT IDS_MSGBOX_CANCEL = 9002;
constexpr UINT IDS_MSGBOX_HELP = 9006;
constexpr UINT IDS_MSGBOX_YES = 9007;
constexpr UINT IDS_MSGBOX_NO = 9008;
constexpr UINT IDS_MSGBOX_CONTINUE = 9009;
constexpr UINT IDS_MSGBOX_DONTASK = 9010;

// Caller's parameters; a missing record counts as all zero.
struct MsgBoxParams {
    int helpContextId = 0;
    int x = 0;
    int y = 0;
    UINT options = 0;
    const void* stringModule = nullptr; // unused: captions come from the program's string table
    const void* iconModule = nullptr;   // unused: icons come from the program's resources
    UINT iconId = 0;                    // ":/icons/<id>" instead of the standard icon
    std::string iconName;               // a resource path, used when iconId is 0
    std::string settingsKey;            // empty: nothing remembered, nothing looked up
};

// ---- answers ------------------------------------------------------------------------

// The remembered answer in the stored text: a hexadecimal number carrying the
// remembered bit; nullopt for "0", an empty text, a text that is no
// hexadecimal number or a number without the bit.
std::optional<UINT> ParseRememberedAnswer(const std::string& stored);
// Eight upper-case hexadecimal digits ("01000006").
std::string FormatRememberedAnswer(UINT answer);

// The push buttons of a type, left to right (ids 1, 2, 6, 7, 300).
std::vector<int> MsgBoxButtonIds(UINT type);
// Button flags of the box (bit 1 check box, bit 2 Cancel, bit 16 OK only).
constexpr UINT MSGBOX_HAS_CHECKBOX = 1;
constexpr UINT MSGBOX_HAS_CANCEL = 2;
constexpr UINT MSGBOX_OK_ONLY = 16;
UINT MsgBoxButtonFlags(UINT type);
// 1-based position of the default push button among `count` buttons.
int MsgBoxDefaultPosition(UINT type, int count);
// What Escape or Close gives: 2 with a Cancel button, 1 for an OK-only box,
// nothing otherwise.
std::optional<int> MsgBoxCancelResult(UINT buttonFlags);

// ---- layout -------------------------------------------------------------------------

// What the layout measures on the screen.
struct MsgBoxMetrics {
    int screenWidth = 1024;
    int dpiY = 96;
    CSize icon{32, 32};     // size of the icon shown, {0,0} without one
    CSize text{0, 0};       // message measured word-wrapped at TextWidthLimit
    int checkBoxTextWidth = 0;
    int captionButtonHeight = 18; // SM_CYSIZE
};

// One control of the box in screen pixels.
struct MsgBoxItem {
    int id = 0;
    CRect rect;
    std::string text;
    bool isDefault = false;
};

struct MsgBoxLayout {
    CSize box;                     // client size
    std::vector<MsgBoxItem> items; // icon holder, message, buttons, check box
    int buttonRowTop = 0;
    int buttonHeight = 0;
    int defaultButtonId = IDOK;
};

// Width within which the message is wrapped.
int MsgBoxTextWidthLimit(int screenWidth, bool hasIcon, int iconWidth);
MsgBoxLayout ComputeMsgBoxLayout(UINT type, UINT options, const MsgBoxMetrics& metrics);
// Pixels to dialog units with the dialog base units (x*4/baseX, y*8/baseY).
CRect PixelsToDialogUnits(const CRect& pixels, int baseX, int baseY);

// ---- the box ------------------------------------------------------------------------

// The caption table, in the order Cancel, Continue, check box, Help, No, OK, Yes.
struct MsgBoxCaptions {
    std::string cancel = "Cancel";
    std::string continueText = "&Continue";
    std::string dontAsk = "Don't ask me again";
    std::string help = "&Help";
    std::string no = "&No";
    std::string ok = "OK";
    std::string yes = "&Yes";
    std::string For(int id) const;
};

class MsgBoxDialog;

class CXDialogTemplate {
public:
    CXDialogTemplate(QWidget* owner, const std::string& text, const std::string& caption, UINT type,
                     const MsgBoxParams* params);
    virtual ~CXDialogTemplate() = default;

    // Runs the box modally and returns its result.
    int Display();
    // The dialog without running it (tests show it and drive it).
    std::unique_ptr<MsgBoxDialog> CreateDialog() const;

    void OnHelp(QWidget* box) const;
    // The answer of a pushed button; stores it when the box was ticked.
    int Answer(int id, bool ticked) const;

    const MsgBoxLayout& Layout() const { return m_layout; }
    const MsgBoxCaptions& Captions() const { return m_captions; }
    const std::string& Text() const { return m_text; }
    const std::string& Caption() const { return m_caption; }
    UINT Type() const { return m_type; }
    UINT ButtonFlags() const { return m_buttonFlags; }
    const MsgBoxParams& Params() const { return m_params; }
    QWidget* Owner() const { return m_owner; }

    static MsgBoxCaptions DefaultButtonStrings();
    static MsgBoxCaptions LoadButtonStrings();

private:
    QWidget* m_owner;
    std::string m_text;
    std::string m_caption;
    UINT m_type;
    MsgBoxParams m_params;
    UINT m_buttonFlags;
    MsgBoxCaptions m_captions;
    MsgBoxLayout m_layout;
};

// The modal dialog of one box: keeps the template's rules for buttons,
// Escape, Close, Help and the check box.
class MsgBoxDialog : public QDialog {
    Q_OBJECT
public:
    MsgBoxDialog(const CXDialogTemplate& box, QWidget* owner);

    QPushButton* Button(int id) const;
    QCheckBox* CheckBox() const { return m_check; }
    // Escape and the close box.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnButton(int id);

    CXDialogTemplate m_box;
    std::vector<std::pair<int, QPushButton*>> m_buttons;
    QCheckBox* m_check = nullptr;
    bool m_placed = false;
};

// Shows the box (or returns the remembered answer) and gives the pressed
// button's id, plus MB_ANSWER_REMEMBERED when the check box was ticked.
int TemplateMessageBox(QWidget* owner, const std::string& text, const std::string& caption, UINT type,
                       const MsgBoxParams* params = nullptr);

// Tests of code that asks questions answer the boxes here instead of a window:
// the function gets the built box and returns its result (ticked answers are
// stored as usual). An empty function shows the real dialog.
using TemplateMessageBoxAnswerer = std::function<int(const CXDialogTemplate& box)>;
TemplateMessageBoxAnswerer SetTemplateMessageBoxAnswerer(TemplateMessageBoxAnswerer answerer);
