/*
 * Shows a modal message box whose size, texts and buttons are worked out before any widget exists.
 * TemplateMessageBox first checks whether the plain MessageBox or a remembered answer settles the
 * call. Otherwise it builds a CXDialogTemplate, which measures the text and lays out the items,
 * and passes it to an installed answerer or to a MsgBoxDialog that turns the layout into widgets.
 * A pressed button's id goes back through CXDialogTemplate::Answer, which can store it; cancelling
 * goes through reject and is never stored.
 */
#include "controls/TemplateMessageBox.h"

#include "foundation/PreferenceStore.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/HelpService.h"
#include "platform/framework/Services.h"
#include "platform/framework/SoundService.h"
#include "platform/framework/StringTable.h"
#include "platform/framework/TextCodec.h"
#include "platform/widgets/BoxOwner.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constexpr int kButtonWidth = 90;
constexpr int kButtonGap = 6;
constexpr std::size_t kMaxControlText = 1023;
constexpr std::size_t kMaxMessage = 65535;

// Guards g_answerer, which is read and replaced only while this is held.
std::mutex g_answererLock;
TemplateMessageBoxAnswerer g_answerer;

// Hands out a copy so that the lock is free again before the answerer runs; an answerer can then
// install another one without a deadlock.
TemplateMessageBoxAnswerer CurrentAnswerer()
{
    std::lock_guard lock(g_answererLock);
    return g_answerer;
}

std::string Cut(const std::string& text, std::size_t limit)
{
    return text.size() > limit ? text.substr(0, limit) : text;
}

// The standard icon of the icon bits; hand, question, asterisk, and the
// exclamation mark for every other non-zero value.
QStyle::StandardPixmap StandardIconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QStyle::SP_MessageBoxCritical;
    case MB_ICONQUESTION: return QStyle::SP_MessageBoxQuestion;
    case MB_ICONASTERISK: return QStyle::SP_MessageBoxInformation;
    default: return QStyle::SP_MessageBoxWarning;
    }
}

// The caller's icon comes before the standard one. A non-zero id whose file is not found goes
// straight to the standard icon, without trying the name. The result is null only when no icon was
// found and the type has no icon bits.
QIcon IconOf(UINT type, const MsgBoxParams& params)
{
    if (params.iconId != 0) {
        if (auto path = FindResourcePath("icons", params.iconId & 0xFFFF))
            return QIcon(ToQString(*path));
    } else if (!params.iconName.empty() && QFile::exists(ToQString(params.iconName))) {
        return QIcon(ToQString(params.iconName));
    }
    if ((type & MB_ICONMASK) == 0)
        return {};
    return QApplication::style()->standardIcon(StandardIconOf(type));
}

// Both the measuring and the dialog use this font; if they differed, the wrapped text would no
// longer fit its rectangle.
QFont MessageFont()
{
    return QApplication::font("QMessageBox");
}

} // namespace

// ---- answers ------------------------------------------------------------------------

std::optional<UINT> ParseRememberedAnswer(const std::string& stored)
{
    if (stored.empty())
        return std::nullopt;
    char* end = nullptr;
    const unsigned long value = std::strtoul(stored.c_str(), &end, 16);
    // No hexadecimal digit was read, so the text is no answer.
    if (end == stored.c_str())
        return std::nullopt;
    const UINT answer = static_cast<UINT>(value);
    // A number without the remembered flag does not count, and the box is shown as usual.
    if (!(answer & MB_ANSWER_REMEMBERED))
        return std::nullopt;
    return answer;
}

std::string FormatRememberedAnswer(UINT answer)
{
    char text[16];
    // Eight hexadecimal digits, which ParseRememberedAnswer reads back in base 16: 6 is written as
    // 00000006.
    std::snprintf(text, sizeof text, "%08X", answer);
    return text;
}

std::vector<int> MsgBoxButtonIds(UINT type)
{
    // The order is that of the row from left to right, and MsgBoxDefaultPosition counts in it from
    // 1. Help comes last, so adding it does not shift the other positions.
    std::vector<int> ids;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: ids = {IDOK, IDCANCEL}; break;
    case MB_YESNOCANCEL: ids = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: ids = {IDYES, IDNO}; break;
    default: ids = {IDOK}; break;
    }
    if (type & MB_HELP)
        ids.push_back(IDC_MSGBOX_HELP);
    return ids;
}

UINT MsgBoxButtonFlags(UINT type)
{
    UINT flags = 0;
    if (type & MB_DONTASKAGAIN)
        flags |= MSGBOX_HAS_CHECKBOX;
    switch (type & MB_TYPEMASK) {
    case MB_OK: flags |= MSGBOX_OK_ONLY; break;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: flags |= MSGBOX_HAS_CANCEL; break;
    // A yes/no box gets neither flag, so MsgBoxCancelResult has nothing to give and the user must
    // press a button.
    default: break;
    }
    return flags;
}

int MsgBoxDefaultPosition(UINT type, int count)
{
    // The default-button bits count from zero above the low byte: MB_DEFBUTTON2 is 0x100, which
    // gives 1 + 1 = 2.
    const int position = static_cast<int>((type & MB_DEFMASK) >> 8) + 1;
    // A position past the last button falls back to the first, as when a third default is asked of
    // a yes/no box.
    return position >= 1 && position <= 4 && position <= count ? position : 1;
}

std::optional<int> MsgBoxCancelResult(UINT buttonFlags)
{
    if (buttonFlags & MSGBOX_HAS_CANCEL)
        return IDCANCEL;
    if (buttonFlags & MSGBOX_OK_ONLY)
        return IDOK;
    return std::nullopt;
}

// ---- layout -------------------------------------------------------------------------

int MsgBoxTextWidthLimit(int screenWidth, bool hasIcon, int iconWidth)
{
    // On a screen 1920 wide the text wraps at 1060 pixels, or at 1012 beside an icon 32 wide.
    int limit = screenWidth / 2 + 100;
    if (hasIcon)
        limit -= iconWidth + 16;
    return limit;
}

// Plain arithmetic on the given metrics, in pixels, touching no widget or screen. Heights build up
// from top to bottom: text or icon, button row, then the check box, so each part depends on the
// bottom of the one above.
MsgBoxLayout ComputeMsgBoxLayout(UINT type, UINT options, const MsgBoxMetrics& m)
{
    MsgBoxLayout layout;
    // A text of 200 by 40 gets the rectangle 16, 16, 228, 61, which is 12 wider and 5 higher than
    // measured.
    CRect text(16, 16, m.text.cx + 28, m.text.cy + 21);
    int boxWidth = m.text.cx + 28;
    CRect icon;
    const bool hasIcon = m.icon.cx > 0 && m.icon.cy > 0;
    if (hasIcon) {
        // With a 32-pixel icon the same text moves right by 40, to 56 and 268, and the box becomes
        // 276 wide.
        text.left += m.icon.cx + 8;
        text.right += m.icon.cx + 8;
        boxWidth = text.right + 8;
        // Two pixels larger than the icon each way; the dialog takes them off again when it asks
        // for the pixmap.
        icon = CRect(8, 8, m.icon.cx + 10, m.icon.cy + 10);
        layout.items.push_back({IDC_MSGBOX_ICON, icon, {}, false});
    }
    layout.items.push_back({IDC_MSGBOX_TEXT, text, {}, false});

    const std::vector<int> ids = MsgBoxButtonIds(type);
    const int n = static_cast<int>(ids.size());
    // The row starts below whichever reaches lower: text ending at 61 and an icon at 42 give 71.
    const int rowTop = std::max<int>(text.bottom, hasIcon ? icon.bottom : 0) + 10;
    // Only the height follows the screen's resolution: 26 at 96 dots per inch, 39 at 144.
    const int buttonHeight = MulDiv(26, m.dpiY, 96);
    const int rowWidth = kButtonWidth * n + kButtonGap * (n - 1);
    const int defaultPosition = MsgBoxDefaultPosition(type, n);
    int boxHeight = rowTop + buttonHeight + 12;
    boxWidth = std::max(boxWidth, rowWidth + 32);
    // In a box 276 wide, two buttons take 186, so they start at 45 when centred. Right-aligned
    // they start at 276 - 6 - 192 = 78, which leaves 12 pixels after the last one.
    int x = (options & MBP_RIGHT_ALIGN_BUTTONS) ? boxWidth - 6 - (kButtonWidth + kButtonGap) * n
                                                : (boxWidth - rowWidth) / 2;
    for (int i = 0; i < n; ++i) {
        const bool isDefault = i + 1 == defaultPosition;
        layout.items.push_back({ids[i], CRect(x, rowTop, x + kButtonWidth, rowTop + buttonHeight), {}, isDefault});
        if (isDefault)
            layout.defaultButtonId = ids[i];
        x += kButtonWidth + kButtonGap;
    }
    if (type & MB_DONTASKAGAIN) {
        // The extra third leaves room for the tick square: text 90 wide gets 120.
        const int width = m.checkBoxTextWidth + m.checkBoxTextWidth / 3;
        const int top = rowTop + buttonHeight + 12;
        const CRect check(17, top, 17 + width, top + m.captionButtonHeight);
        layout.items.push_back({IDC_MSGBOX_CHECKBOX, check, {}, false});
        boxHeight = check.bottom + 8;
        boxWidth = std::max(boxWidth, 17 + width);
    }
    layout.box = CSize{boxWidth, boxHeight};
    layout.buttonRowTop = rowTop;
    layout.buttonHeight = buttonHeight;
    return layout;
}

CRect PixelsToDialogUnits(const CRect& p, int baseX, int baseY)
{
    // Font sizes that are zero or negative would make the divisions below meaningless.
    if (baseX <= 0 || baseY <= 0)
        return {};
    // A dialog unit is a quarter of the base width and an eighth of the base height. With a base
    // of 8 by 16, the point 16, 32 becomes 8, 16, and a size of 80 by 32 becomes 40 by 16. Sizes
    // are converted apart from positions, so a position's rounding does not change them.
    const int x = p.left * 4 / baseX;
    const int y = p.top * 8 / baseY;
    return CRect(x, y, x + p.Width() * 4 / baseX, y + p.Height() * 8 / baseY);
}

// ---- captions -----------------------------------------------------------------------

std::string MsgBoxCaptions::For(int id) const
{
    switch (id) {
    case IDOK: return ok;
    case IDCANCEL: return cancel;
    case IDYES: return yes;
    case IDNO: return no;
    case IDC_MSGBOX_HELP: return help;
    case IDC_MSGBOX_CHECKBOX: return dontAsk;
    // The icon item comes here and gets an empty text.
    default: return {};
    }
}

MsgBoxCaptions CXDialogTemplate::DefaultButtonStrings()
{
    return {};
}

MsgBoxCaptions CXDialogTemplate::LoadButtonStrings()
{
    MsgBoxCaptions c;
    auto load = [](UINT id, std::string& caption) {
        const std::string text = LoadString(id);
        // A string that is missing from the table leaves the caption at its initial value.
        if (!text.empty())
            caption = Cut(text, 99);
    };
    load(IDS_MSGBOX_CANCEL, c.cancel);
    load(IDS_MSGBOX_CONTINUE, c.continueText);
    load(IDS_MSGBOX_DONTASK, c.dontAsk);
    load(IDS_MSGBOX_HELP, c.help);
    load(IDS_MSGBOX_NO, c.no);
    load(IDS_MSGBOX_OK, c.ok);
    load(IDS_MSGBOX_YES, c.yes);
    return c;
}

// ---- template -----------------------------------------------------------------------

CXDialogTemplate::CXDialogTemplate(QWidget* owner, const std::string& text, const std::string& caption, UINT type,
                                   const MsgBoxParams* params)
    : m_owner(owner), m_text(Cut(text, kMaxMessage)), m_caption(Cut(caption, kMaxMessage)), m_type(type),
      m_params(params ? *params : MsgBoxParams{}), m_buttonFlags(MsgBoxButtonFlags(type)),
      m_captions((type & MB_NORESOURCE) ? DefaultButtonStrings() : LoadButtonStrings())
{
    const QFont font = MessageFont();
    const QFontMetrics fm(font);
    MsgBoxMetrics metrics;
    metrics.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    metrics.dpiY = ScreenLogPixels(true);
    metrics.captionButtonHeight = GetSystemMetrics(SM_CYSIZE);
    const bool hasIcon = !IconOf(type, m_params).isNull();
    const int iconSide = GetSystemMetrics(SM_CXICON);
    // A zero size makes the layout leave out the icon item and its indent.
    metrics.icon = hasIcon ? CSize{iconSide, GetSystemMetrics(SM_CYICON)} : CSize{0, 0};
    const int limit = MsgBoxTextWidthLimit(metrics.screenWidth, (type & MB_ICONMASK) != 0, iconSide);
    // The very tall rectangle leaves only the width to limit the text, so the measured height is
    // that of all wrapped lines.
    const QRect measured = fm.boundingRect(QRect(0, 0, std::max(limit, 1), 1 << 20), Qt::TextWordWrap,
                                           ToQString(m_text));
    metrics.text = CSize{measured.width(), measured.height()};
    const int thirdOfScreen = std::max(metrics.screenWidth / 3, 1);
    // A long caption is capped at a third of the screen so that it cannot stretch the box without
    // limit.
    metrics.checkBoxTextWidth = std::min(fm.horizontalAdvance(ToQString(m_captions.dontAsk)), thirdOfScreen);
    m_layout = ComputeMsgBoxLayout(type, m_params.options, metrics);
    for (auto& item : m_layout.items)
        item.text = item.id == IDC_MSGBOX_TEXT ? Cut(m_text, kMaxControlText) : m_captions.For(item.id);
}

std::unique_ptr<MsgBoxDialog> CXDialogTemplate::CreateDialog() const
{
    return std::make_unique<MsgBoxDialog>(*this, m_owner);
}

int CXDialogTemplate::Display()
{
    auto dialog = CreateDialog();
    // Blocks in the dialog's own event loop and returns the value passed to done().
    return dialog->exec();
}

void CXDialogTemplate::OnHelp(QWidget* box) const
{
    ShowHelpTopic(static_cast<DWORD>(m_params.helpContextId), box);
}

int CXDialogTemplate::Answer(int id, bool ticked) const
{
    // With the tick the returned id also carries MB_ANSWER_REMEMBERED, so a caller has to mask
    // that bit out before comparing with IDYES and the like. Without a settings key the bit is
    // still returned, but nothing is stored.
    int result = id;
    if ((m_buttonFlags & MSGBOX_HAS_CHECKBOX) && ticked) {
        result |= static_cast<int>(MB_ANSWER_REMEMBERED);
        if (!m_params.settingsKey.empty())
            SetPrefString(m_params.settingsKey, FormatRememberedAnswer(static_cast<UINT>(result)));
    }
    return result;
}

// ---- dialog -------------------------------------------------------------------------

MsgBoxDialog::MsgBoxDialog(const CXDialogTemplate& box, QWidget* owner) : QDialog(owner), m_box(box)
{
    // A system-modal box would block other programs; here it blocks only this one.
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(ToQString(box.Caption().empty() ? "Error" : Cut(box.Caption(), kMaxControlText)));
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    // The title bar gets a close button only where closing has a result to return.
    if (MsgBoxCancelResult(box.ButtonFlags()))
        flags |= Qt::WindowCloseButtonHint;
    if (box.Type() & MB_TOPMOST)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setFont(MessageFont());
    const MsgBoxLayout& layout = box.Layout();
    setFixedSize(layout.box.cx, layout.box.cy);
    const QIcon icon = IconOf(box.Type(), box.Params());
    for (const MsgBoxItem& item : layout.items) {
        const QRect r(item.rect.left, item.rect.top, item.rect.Width(), item.rect.Height());
        if (item.id == IDC_MSGBOX_ICON) {
            auto* label = new QLabel(this);
            label->setObjectName("icon");
            label->setGeometry(r);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setPixmap(icon.pixmap(r.width() - 2, r.height() - 2));
        } else if (item.id == IDC_MSGBOX_TEXT) {
            auto* label = new QLabel(ToQString(item.text), this);
            label->setObjectName("message");
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setGeometry(r);
        } else if (item.id == IDC_MSGBOX_CHECKBOX) {
            m_check = new QCheckBox(ToQString(item.text), this);
            m_check->setGeometry(r.adjusted(0, 0, 24, 0));
            m_check->setChecked(false);
        } else {
            auto* button = new QPushButton(ToQString(item.text), this);
            button->setGeometry(r);
            button->setDefault(item.isDefault);
            // Otherwise a button in a QDialog becomes the default as soon as it takes the focus,
            // and Enter would no longer keep to the layout's choice.
            button->setAutoDefault(false);
            const int id = item.id;
            connect(button, &QPushButton::clicked, this, [this, id] { OnButton(id); });
            m_buttons.emplace_back(id, button);
        }
    }
    if (QPushButton* def = Button(layout.defaultButtonId))
        def->setFocus();
}

// Gives null for an id without a button, so callers must test the result.
QPushButton* MsgBoxDialog::Button(int id) const
{
    for (const auto& [buttonId, button] : m_buttons)
        if (buttonId == id)
            return button;
    return nullptr;
}

void MsgBoxDialog::OnButton(int id)
{
    // Help leaves the box open, since it is no answer.
    if (id == IDC_MSGBOX_HELP) {
        m_box.OnHelp(this);
        return;
    }
    // Cancel skips Answer, so a ticked check box does not make cancelling permanent.
    if (id == IDCANCEL) {
        reject();
        return;
    }
    done(m_box.Answer(id, m_check && m_check->isChecked()));
}

// Escape, the close button and Cancel all end here. The box closes with IDCANCEL or IDOK rather
// than QDialog's own rejected code, and where there is no cancel result it simply stays open.
void MsgBoxDialog::reject()
{
    if (auto result = MsgBoxCancelResult(m_box.ButtonFlags()))
        done(*result);
}

void MsgBoxDialog::closeEvent(QCloseEvent* event)
{
    // The event itself is refused, so that reject alone decides whether the box ends.
    event->ignore();
    reject();
}

void MsgBoxDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events can come again; the box is placed only on the first, so a box the user has moved
    // stays put.
    if (m_placed)
        return;
    m_placed = true;
    const MsgBoxParams& p = m_box.Params();
    // A position of 0, 0 counts as none given.
    if (p.x != 0 || p.y != 0) {
        move(p.x, p.y);
    } else if (QWidget* owner = parentWidget()) {
        const QRect o = owner->frameGeometry();
        // QRect's right edge is inclusive, hence the added one: a frame from 100 to 499 has its
        // middle at 300, and a box 276 wide starts at 162.
        move((o.left() + o.right() + 1) / 2 - width() / 2, (o.top() + o.bottom() + 1) / 2 - height() / 2);
    }
    if (m_box.Type() & MB_SETFOREGROUND) {
        raise();
        activateWindow();
    }
    if (QPushButton* def = Button(m_box.Layout().defaultButtonId))
        def->setFocus();
}

// ---- entry --------------------------------------------------------------------------

TemplateMessageBoxAnswerer SetTemplateMessageBoxAnswerer(TemplateMessageBoxAnswerer answerer)
{
    std::lock_guard lock(g_answererLock);
    // After the swap the parameter holds the former answerer, which is returned so that the caller
    // can put it back.
    std::swap(g_answerer, answerer);
    return answerer;
}

int TemplateMessageBox(QWidget* owner, const std::string& text, const std::string& caption, UINT type,
                       const MsgBoxParams* params)
{
    owner = BoxOwner(owner);
    // This combination bypasses the template, the stored answer and the answerer; the bits meant
    // for this box are removed before the call.
    if ((type & MB_ICONHAND) && (type & MB_SYSTEMMODAL))
        return MessageBox(text, caption, type & ~(MB_DONTASKAGAIN | MB_NORESOURCE | MB_NOSOUND), owner);
    const std::string shownCaption = caption.empty() ? std::string("Error") : caption;
    const MsgBoxParams copy = params ? *params : MsgBoxParams{};
    // A remembered answer returns before any box or sound, with its remembered bit still set.
    if ((type & MB_DONTASKAGAIN) && !copy.settingsKey.empty()) {
        std::string stored;
        GetPrefString(copy.settingsKey, stored);
        if (auto answer = ParseRememberedAnswer(stored))
            return static_cast<int>(*answer);
    }
    CXDialogTemplate box(owner, text, shownCaption, type, &copy);
    // The sound has to start first, because Display returns only after the user has answered.
    if (!(type & MB_NOSOUND))
        MessageBeep(type & MB_ICONMASK);
    if (auto answerer = CurrentAnswerer()) {
        const int result = answerer(box);
        // An answerer reports a ticked check box by setting the remembered bit. It is taken off
        // and the plain id goes through Answer, so the choice is stored just as from the real
        // dialog.
        const bool ticked = (result & static_cast<int>(MB_ANSWER_REMEMBERED)) != 0;
        return ticked ? box.Answer(result & ~static_cast<int>(MB_ANSWER_REMEMBERED), true) : result;
    }
    return box.Display();
}
