// The text box: one anchor (two with a custom size), the text with its
// caret, typed into by the chart's key handling.
#pragma once

#include "tools/DrawingTool.h"

class DrawingTool_Text : public DrawingTool {
public:
    DrawingTool_Text(CChart* owner, int kind = TOOL_TEXT);
    int GetToolType() const override { return TOOL_TEXT; }
    bool HitTest(int x, int y) const override;
    void MovePoint(int index, int x, int y, bool fix) override;
    void UpdateHandles() override;

    // The box keeps the size given by its handles (optional 2).
    bool HasCustomSize() const { return m_style.TOOL_OPTIONAL2 != 0; }

    std::string GetText() const { return m_text; }
    // Line breaks become single CR characters.
    void SetText(const std::string& text);
    // The text with every "&" doubled, for drawing with prefix processing.
    std::string GetDisplayText() const;
    // The caret is a byte position at the start of a character (see
    // qrn::IsUtf8Text); moves and deletions step whole characters.
    int GetCaretPos() const { return m_caret; }
    // A position inside a character moves to its start.
    void SetCaretPos(int n);
    void MoveCaretToStart() { m_caret = 0; }
    void MoveCaretToEnd() { m_caret = TextLength(); }
    void MoveCaretLeft();
    void MoveCaretRight();
    void DeleteBackward();
    void DeleteForward();
    void InsertText(const std::string& text);
    void MarkChanged();
    bool ToggleOverwrite() { return m_overwrite = !m_overwrite; }
    bool IsOverwrite() const { return m_overwrite; }
    void SetOverwrite(bool overwrite) { m_overwrite = overwrite; }
    bool IsEdited() const { return m_edited; }
    void SetEdited(bool edited) { m_edited = edited; }
    // Set while the text box of the tool's settings page has the keyboard
    // focus; the chart then shows no caret of its own.
    bool IsPageEditing() const { return m_pageEditing; }
    void SetPageEditing(bool editing) { m_pageEditing = editing; }

protected:
    void SerializeExtras(CArchive& ar, int version) override;

private:
    int TextLength() const { return static_cast<int>(m_text.size()); }
    // The start of the character holding byte `byte`, inside the text.
    int CaretAt(int byte) const;
    void HoldAsUtf8();

    std::string m_text;
    int m_caret = 0;
    bool m_overwrite = false;
    bool m_edited = false;
    bool m_pageEditing = false;
};
