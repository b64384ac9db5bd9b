// The in-place drop-down list opened over a list cell: it offers the owner's
// choices sorted, preselects the one matching the cell, and reports the
// chosen text (or nothing when Escape cancelled) when it loses the focus.
#pragma once

#include <QComboBox>

#include <optional>
#include <string>
#include <vector>

// The choices of a "NUL-ended texts, then an empty text" block of `size`
// bytes; a block that runs out without its final empty text ends at its size.
std::vector<std::string> ParseChoiceList(const char* block, std::size_t size);

// The index the drop-down preselects for `text`: the case-insensitive prefix
// search started after the first entry and wrapping back to it; -1 when none.
int FindChoicePrefix(const std::vector<std::string>& sortedChoices, const std::string& text);

class CInList : public QComboBox {
    Q_OBJECT
public:
    CInList(int item, int subItem, const std::string& initial, std::vector<std::string> choices);

    // Creates the window in `list` (a list's viewport) over the rectangle;
    // `rowHeight` is the selection field's height, `listWidth` the width of
    // the drop-down part.
    void Create(QWidget* list, const QRect& rect, int rowHeight, int listWidth);

    int Item() const { return m_item; }
    int SubItem() const { return m_subItem; }
    bool Cancelled() const { return m_cancelled; }

signals:
    // Editing ended; no text when it was cancelled.
    void EndLabelEdit(int item, int subItem, std::optional<QString> text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void BackToList();
    void EndEdit();

    int m_item;
    int m_subItem;
    std::vector<std::string> m_choices;
    bool m_cancelled = false;
    bool m_ended = false;
    std::string m_initial;
    QWidget* m_list = nullptr;
};
