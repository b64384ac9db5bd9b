// The settings page of the dollar calculator: its line, texts, quantity,
// the measure it writes ($, % or pips) and the two prices, which can be typed.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsDollar : public ToolPrefsPage {
public:
    explicit ControlTabPrefsDollar(BookSource book);

    static ControlList Table();
    bool Create(int templateId, QWidget* parent) override;

protected:
    void AfterLoad(Target& target) override;

private:
    BookSource m_book;
};

} // namespace prefs
