/*
 * Fills a combo box with a custom entry followed by the named colour table, and keeps each row's
 * colour as its item data. Selection, lookup and drawing read the colours back through ItemColor.
 * A pick by the user goes through OnSelChange, which may ask for a colour and then emits
 * SelChange, while SetSelectedColor moves the row from code without that signal.
 */
#include "controls/ColorPickerCB.h"

#include "controls/NamedColorTable.h"
#include "platform/framework/ColorDialogService.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/Services.h"
#include "platform/framework/TextCodec.h"

int FindNamedColorItem(COLORREF color)
{
    // Table index 0 sits at list position 1, behind the custom entry, which leaves 0 free to mean
    // no match.
    const auto& table = NamedColorTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].color == color)
            return static_cast<int>(i) + 1;
    return 0;
}

ColorPickerCB::ColorPickerCB(QWidget* parent) : OwnerDrawComboBox(parent)
{
    InitializeColors();
    // QComboBox emits activated only for the user's choices, even when the same row is picked
    // again, so the custom entry can be reopened.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &ColorPickerCB::OnSelChange);
}

void ColorPickerCB::InitializeColors()
{
    clear();
    const int dpi = ScreenLogPixels(true);
    AddColor(kCustomText, RGB(255, 255, 255));
    SetItemHeight(ScaledItemHeight(ItemHeight(), dpi));
    for (const NamedColor& entry : NamedColorTable())
        AddColor(entry.name, entry.color);
    setCurrentIndex(0);
}

void ColorPickerCB::AddColor(const std::string& name, COLORREF color)
{
    addItem(ToQString(name), QVariant::fromValue<uint>(color));
}

COLORREF ColorPickerCB::ItemColor(int index) const
{
    return index >= 0 && index < count() ? itemData(index).toUInt() : CLR_INVALID;
}

COLORREF ColorPickerCB::GetSelectedColor() const
{
    return ItemColor(currentIndex());
}

COLORREF ColorPickerCB::SetSelectedColor(COLORREF color)
{
    const COLORREF before = GetSelectedColor();
    // Starting past row 0 keeps a colour left in the custom entry from matching before a named
    // one.
    for (int i = 1; i < count(); ++i) {
        if (ItemColor(i) == color) {
            setCurrentIndex(i);
            return before;
        }
    }
    const int custom = findText(kCustomText, Qt::MatchStartsWith);
    if (custom >= 0) {
        setItemData(custom, QVariant::fromValue<uint>(color));
        setCurrentIndex(custom);
    }
    return before;
}

void ColorPickerCB::OnSelChange(int index)
{
    if (index >= 0 && itemText(index) == kCustomText) {
        // Cancelling the dialog leaves the entry's stored colour as it was, and SelChange still
        // follows.
        if (auto chosen = Services::ColorDialog().Choose(RGB(0, 0, 0), this))
            setItemData(index, QVariant::fromValue<uint>(*chosen));
        update();
    }
    emit SelChange();
}

void ColorPickerCB::DrawItem(CDC& dc, const DrawItemInfo& item) const
{
    FillOwnerDrawBackground(dc, item);
    if (item.index < 0 || item.index >= count())
        return;
    const int height = item.rect.Height();
    // In a row 20 pixels high the swatch is 18 wide and 16 high, and the name starts at 22.
    CRect swatch(item.rect.left + 2, item.rect.top + 2, item.rect.left + height, item.rect.bottom - 2);
    COLORREF fill = ItemColor(item.index);
    if (!item.enabled) {
        fill = SystemColor(COLOR_INACTIVECAPTIONTEXT);
        dc.SetTextColor(fill);
    }
    // Transparent text lets the row background filled above show through; the caller's mode is put
    // back afterwards.
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(item.rect.left + height + 2, item.rect.top + 2, ToStdString(itemText(item.index)));
    dc.SetBkMode(oldMode);
    CBrush brush(fill);
    dc.FillRect(swatch, &brush);
    // The frame: the swatch's outermost pixels in black.
    dc.FillSolidRect(CRect(swatch.left, swatch.top, swatch.right, swatch.top + 1), RGB(0, 0, 0));
    dc.FillSolidRect(CRect(swatch.left, swatch.bottom - 1, swatch.right, swatch.bottom), RGB(0, 0, 0));
    dc.FillSolidRect(CRect(swatch.left, swatch.top, swatch.left + 1, swatch.bottom), RGB(0, 0, 0));
    dc.FillSolidRect(CRect(swatch.right - 1, swatch.top, swatch.right, swatch.bottom), RGB(0, 0, 0));
}
