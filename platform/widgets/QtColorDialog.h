// The colour dialog shown with QColorDialog; the sixteen custom colours are
// shared with the dialog before and after each use.
#pragma once

#include "platform/framework/ColorDialogService.h"

class QtColorDialog : public IColorDialog {
public:
    std::optional<COLORREF> Choose(COLORREF initial, QWidget* owner) override;
};
