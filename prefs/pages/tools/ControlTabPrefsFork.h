// The settings page of the pitchfork: its pen, its eight extension levels
// and the numbers written beside the drawn levels, with their font. The
// number controls are usable while at least one level box is checked.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsFork : public ToolPrefsPage {
public:
    static constexpr int kFirstLevelBox = 1424;  // level n is box 1423 + n

    explicit ControlTabPrefsFork(BookSource book);

    static ControlList Table();
    bool Create(int templateId, QWidget* parent) override;

protected:
    void AfterLoad(Target& target) override;

private:
    // Enables the number group when any level box is checked.
    void EnableNumberGroup();
};

} // namespace prefs
