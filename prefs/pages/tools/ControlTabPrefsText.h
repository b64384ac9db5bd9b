// The settings page of the text tool: its font, colours, justification and a
// multi-line box in which the tool's text is typed. The box and the text on
// the chart keep in step, caret included; a paste started on the chart
// (Ctrl+V) is carried out here when the page reloads. The page looks at the
// chart's selected tool first for every operation, and its changes repaint
// the active chart even while the book holds its redraws.
#pragma once

#include "prefs/ToolPages.h"

class DrawingTool_Text;
class PlainTextBox;

namespace prefs {

class ControlTabPrefsText : public ToolPrefsPage {
public:
    static constexpr int kTextBox = 1821;
    static constexpr int kCustomSize = 1822;

    explicit ControlTabPrefsText(BookSource book);

    static ControlList Table();
    bool Create(int templateId, QWidget* parent) override;
    PlainTextBox* TextBox() const { return m_box; }

    // The caret of the tool's text at a box position, and the reverse (the
    // tool's text holds bytes, the box characters).
    static int ToolCaret(const std::string& text, int boxPosition);
    static int BoxCaret(const std::string& text, int toolCaret);

protected:
    void AfterLoad(Target& target) override;
    void AfterStore(int id, Target& target) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    DrawingTool_Text* FindText();
    void OnTextChanged();
    void OnFocus(bool in);
    void ShowText(DrawingTool_Text& tool);
    void Paste(DrawingTool_Text& tool);
    // Tabs become four blanks; the selection moves with them.
    void ExpandTabs();
    void Normalise(DrawingTool_Text& tool);
    void Redraw();

    PlainTextBox* m_box = nullptr;
    bool m_filling = false;
};

} // namespace prefs
