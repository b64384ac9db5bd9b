/*
 * Fills two drop-down lists with pen values and draws a sample line for each item. The value is
 * stored as the item's data, so selection, lookup and drawing all work from it and not from the
 * text. The shared base lays out the item and asks the derived class for the pen through
 * MakeSamplePen.
 */
#include "controls/LineCombos.h"

#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/TextCodec.h"

#include <QFontMetrics>

namespace {
constexpr int kSampleItemHeight = 12;
}

LineSampleCombo::LineSampleCombo(QWidget* parent) : OwnerDrawComboBox(parent)
{
    SetItemHeight(kSampleItemHeight);
}

void LineSampleCombo::AddItem(const std::string& text, int value)
{
    addItem(ToQString(text), value);
}

int LineSampleCombo::SelectedValue() const
{
    // With nothing selected the result equals PS_SOLID, which is also 0; in the width list no item
    // carries 0.
    const int i = currentIndex();
    return i >= 0 ? itemData(i).toInt() : 0;
}

void LineSampleCombo::SelectValue(int value)
{
    const int found = findData(value);
    setCurrentIndex(found >= 0 ? found : 0);
}

int LineSampleCombo::MeasureItem(int) const
{
    // Without names the row has a fixed height; with them it follows the font, measured on a
    // capital and a descender.
    if (!m_showText)
        return kSampleItemHeight;
    return QFontMetrics(font()).boundingRect(QStringLiteral("Mg")).height();
}

void LineSampleCombo::DrawItem(CDC& dc, const DrawItemInfo& item) const
{
    const int saved = dc.SaveDC();
    FillOwnerDrawBackground(dc, item);
    // The empty selection field arrives with index -1 and gets its background alone.
    if (item.index >= 0 && item.index < count()) {
        CRect line(item.rect.left + 2, item.rect.top + 2, item.rect.right - 2, item.rect.bottom - 2);
        if (m_showText)
            line.right = item.rect.Width() / 4;
        if (!item.enabled)
            dc.SetTextColor(SystemColor(COLOR_INACTIVECAPTIONTEXT));
        CPen pen;
        MakeSamplePen(pen, itemData(item.index).toInt());
        dc.SelectObject(&pen);
        // In a row 12 high the line rectangle runs from 2 to 10, so y is 2 + 8 / 2 = 6.
        const int y = line.top + line.Height() / 2;
        dc.MoveTo(line.left, y);
        dc.LineTo(line.right, y);
        if (m_showText) {
            dc.SetBkMode(TRANSPARENT);
            dc.TextOut(line.right, item.rect.top + 2, ToStdString(itemText(item.index)));
        }
    }
    dc.RestoreDC(saved);
}

LineStyleCombo::LineStyleCombo(QWidget* parent) : LineSampleCombo(parent)
{
    // During construction this virtual call reaches this class's InitItems, not an override in a
    // derived class.
    InitItems();
}

void LineStyleCombo::InitItems()
{
    clear();
    AddItem("Solid", PS_SOLID);
    AddItem("Dashed", PS_DASH);
    AddItem("Dotted", PS_DOT);
    AddItem("Dash Dot", PS_DASHDOT);
    AddItem("Dash Dot Dot", PS_DASHDOTDOT);
    setCurrentIndex(0);
}

int LineStyleCombo::MeasureItem(int) const
{
    return kSampleItemHeight;
}

void LineStyleCombo::MakeSamplePen(CPen& pen, int value) const
{
    LOGBRUSH brush{BS_SOLID, SystemColor(COLOR_WINDOWTEXT), 0};
    // A geometric pen can keep its dash pattern at width 3.
    pen.CreatePen(PS_GEOMETRIC | static_cast<int>(value), 3, &brush);
}

LineThickCombo::LineThickCombo(QWidget* parent) : LineSampleCombo(parent)
{
    InitItems();
}

void LineThickCombo::InitItems()
{
    clear();
    AddItem("Fine", 1);
    AddItem("Thin", 2);
    AddItem("Medium", 3);
    AddItem("Thick", 4);
    AddItem("Fat", 5);
    setCurrentIndex(0);
}

void LineThickCombo::MakeSamplePen(CPen& pen, int value) const
{
    LOGBRUSH brush{BS_SOLID, SystemColor(COLOR_WINDOWTEXT), 0};
    // Here the item's value is the width, so "Fat" draws 5 wide.
    pen.CreatePen(PS_GEOMETRIC | PS_SOLID, value, &brush);
}
