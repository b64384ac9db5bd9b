// The settings page of the risk/reward tool: its line, the risk and reward
// colours (kept as settings of their own), quantity, measure, texts and the
// four prices, which can be typed.
#pragma once

#include "prefs/ToolPages.h"

namespace prefs {

class ControlTabPrefsRisk : public ToolPrefsPage {
public:
    explicit ControlTabPrefsRisk(BookSource book);

    static ControlList Table();
    bool Create(int templateId, QWidget* parent) override;

protected:
    void AfterLoad(Target& target) override;

private:
    BookSource m_book;
};

} // namespace prefs
