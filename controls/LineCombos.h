// Drop-down lists that choose a pen: LineStyleCombo offers the five pen
// styles, LineThickCombo the widths 1 to 5; each item shows a sample line.
#pragma once

#include "controls/OwnerDrawComboBox.h"

#include <string>

// Shared by both lists: items carry their pen value, an unknown value
// selects item 0, and items draw a sample line (and their name when the
// show-text flag is on).
class LineSampleCombo : public OwnerDrawComboBox {
    Q_OBJECT
public:
    explicit LineSampleCombo(QWidget* parent = nullptr);

    void AddItem(const std::string& text, int value);
    // The value of the selected item; 0 when nothing is selected.
    int SelectedValue() const;
    // Selects the first item with the value, else item 0.
    void SelectValue(int value);
    void SetShowText(bool show) { m_showText = show; update(); }
    bool ShowText() const { return m_showText; }

    void DrawItem(CDC& dc, const DrawItemInfo& item) const override;
    int MeasureItem(int index) const override;

protected:
    // The pen of an item's sample line.
    virtual void MakeSamplePen(CPen& pen, int value) const = 0;

private:
    bool m_showText = false;
};

class LineStyleCombo : public LineSampleCombo {
    Q_OBJECT
public:
    explicit LineStyleCombo(QWidget* parent = nullptr);
    virtual void InitItems();
    int GetSelectedStyle() const { return SelectedValue(); }
    void SetSelectedStyle(int style) { SelectValue(style); }
    int MeasureItem(int index) const override;

protected:
    void MakeSamplePen(CPen& pen, int value) const override;
};

class LineThickCombo : public LineSampleCombo {
    Q_OBJECT
public:
    explicit LineThickCombo(QWidget* parent = nullptr);
    virtual void InitItems();
    int GetSelectedWidth() const { return SelectedValue(); }
    void SetSelectedWidth(int width) { SelectValue(width); }

protected:
    void MakeSamplePen(CPen& pen, int value) const override;
};
