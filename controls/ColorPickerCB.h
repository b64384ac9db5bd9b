// The colour drop-down list of the settings pages: "Custom..." (a colour
// chosen in the colour dialog, white at first) followed by the named colours,
// each drawn as a framed swatch with its name.
#pragma once

#include "controls/OwnerDrawComboBox.h"

#include <string>

class ColorPickerCB : public OwnerDrawComboBox {
    Q_OBJECT
public:
    static constexpr const char* kCustomText = "Custom...";

    explicit ColorPickerCB(QWidget* parent = nullptr);

    COLORREF GetSelectedColor() const;
    // Selects the first named colour equal to `color`; a colour not in the
    // table goes into "Custom...". Returns the colour selected before.
    COLORREF SetSelectedColor(COLORREF color);
    void AddColor(const std::string& name, COLORREF color);
    void InitializeColors();

    COLORREF ItemColor(int index) const;
    void DrawItem(CDC& dc, const DrawItemInfo& item) const override;

signals:
    // The user changed the selection (after any custom colour was chosen).
    void SelChange();

private:
    void OnSelChange(int index);
};

// The first list position from 1 on whose colour equals `color`; 0 when none.
int FindNamedColorItem(COLORREF color);
