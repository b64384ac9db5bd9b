// The settings page of the line: its pen, its parallel extension pairs with
// the Lock that keeps them at equal steps, and the linear extension.
#pragma once

#include "prefs/ToolPages.h"

class DrawingTool_Line;

namespace prefs {

class ControlTabPrefsLine : public ToolPrefsPage {
public:
    explicit ControlTabPrefsLine(BookSource book);

    static ControlList Table();
};

// Brings the line from the count of pairs its anchors hold to wanted through
// its own add and remove, so anchors and count stay in step.
void SetLineExtensionCount(DrawingTool_Line& line, int held, int wanted);

} // namespace prefs
