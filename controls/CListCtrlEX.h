// A report list whose cells are edited in place. A click on a cell of the
// focused row asks the owner whether the cell may be edited and with which
// editor (note the sense: a non-zero answer allows the edit); the editor's
// result comes back as the end-of-edit notification. The list also asks its
// owner before a column is resized, keeps two optional header strips aligned
// with its horizontal scrolling and paints its background itself.
#pragma once

#include "controls/ReportList.h"
#include "platform/core/WinTypes.h"
#include "platform/framework/WinMessages.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CInEdit;
class CInList;
class QHeaderView;

// Editors the owner may choose.
constexpr LPARAM CELL_EDIT_TEXT = 1;
constexpr LPARAM CELL_EDIT_LIST = 2;

constexpr std::size_t kBeginEditBufferSize = 4096;

// What the list asks its owner before editing a cell.
struct ListBeginEdit {
    int item = 0;
    int subItem = 0;
    LPARAM param = 0;                   // the owner puts CELL_EDIT_TEXT or CELL_EDIT_LIST here
    std::string text;                   // 4096 characters, empty; the owner may write the choices here
    const char* choices = nullptr;      // or point at choices of its own (valid during the call)
    std::size_t choicesSize = 0;        // the size of that block
};

// What an editor reports when editing ends.
struct ListEndEdit {
    int item = 0;
    int subItem = 0;
    std::optional<std::string> text; // none: a cancelled drop-down edit
    UINT lastKey = 0;                // the key that ended an edit box (0: focus lost)
};

class CListCtrlEX : public ReportList {
    Q_OBJECT
public:
    explicit CListCtrlEX(QWidget* parent = nullptr);
    ~CListCtrlEX() override;

    // The list's LVS_EDITLABELS style: clicks on the focused row may edit.
    void SetEditLabels(bool on) { m_editLabels = on; }
    bool EditLabels() const { return m_editLabels; }

    // The owner's answer to a begin-edit question: non-zero lets it go ahead.
    using BeginEditHandler = std::function<LRESULT(ListBeginEdit& request)>;
    void SetBeginLabelEditHandler(BeginEditHandler handler) { m_beginEdit = std::move(handler); }
    // The owner's answer before a column divider is dragged: non-zero prevents it.
    using BeginTrackHandler = std::function<LRESULT(int column)>;
    void SetBeginTrackHandler(BeginTrackHandler handler) { m_beginTrack = std::move(handler); }

    CInEdit* ShowInEdit(int item, int subItem);
    CInList* ShowInList(int item, int subItem, const std::vector<std::string>& choices);
    // The end of an edit: in an owner-data list it goes on to the owner
    // (EndLabelEdit); otherwise the text lands in the cell.
    void OnEndLabelEdit(const ListEndEdit& end);
    LRESULT OnBeginTrack(int column);

    // Header strips above and below the list (the account view's) that follow
    // its horizontal scrolling; both or neither.
    void SetHeaderStrips(QHeaderView* above, QHeaderView* below);

    // The cell rectangle an editor takes (after bringing the cell into view);
    // nullopt when the row cannot be shown or the column does not exist.
    std::optional<QRect> PlaceEditor(int item, int subItem, bool forList);

signals:
    void EndLabelEdit(const ListEndEdit& end);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    BeginEditHandler m_beginEdit;
    BeginTrackHandler m_beginTrack;
    bool m_editLabels = false;
    QPointer<QHeaderView> m_stripAbove;
    QPointer<QHeaderView> m_stripBelow;
};
Q_DECLARE_METATYPE(ListEndEdit)
