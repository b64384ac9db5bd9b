// Columns that share a list's width. Each column wants a width (its own, or
// the one the user dragged it to); when together they are wider than the
// list, the widest give way first, none narrower than its caption (nor wider
// than it wants), so that the list shows every caption without scrolling
// sideways as long as the captions alone fit. Columns named to keep their
// texts are never narrower than those; the list scrolls sideways rather than
// cut them. Columns named to hold their width while there is room keep what
// they want as long as the list has room for it beside the others' needs,
// and else give way as the rest. The widths follow the list's width as it
// changes.
#pragma once

#include <QObject>

#include <vector>

class QTableView;

// The widths of columns that want `wanted` and need `least` (a column that
// wants less keeps what it wants) in `room` pixels: the wanted widths when
// they fit; else the widest are cut to one width, as wide as the room allows,
// none below its need; the needs when not even those fit.
std::vector<int> SharedColumnWidths(const std::vector<int>& wanted, const std::vector<int>& least, int room);

class ColumnSharing : public QObject {
    Q_OBJECT
public:
    // Watches the list (and goes with it).
    explicit ColumnSharing(QTableView* list);

    // The widths the columns want, one per column; applied at once and
    // again whenever the list's width, its number of rows or the texts of
    // the columns to keep change. The
    // columns named in `keep` keep the width the texts of the rows in sight
    // need while the other columns can give way to their captions; those
    // named in `holdWhileRoom` keep the width they want while the list is
    // wide enough for that too, and give way to their captions when it is
    // not (their cells are not measured).
    void SetWantedWidths(std::vector<int> widths, std::vector<int> keep = {}, std::vector<int> holdWhileRoom = {});
    const std::vector<int>& WantedWidths() const { return m_wanted; }

signals:
    // The list shows its columns' needs only by scrolling sideways: it lacks
    // `pixels` for them and the columns held while there is room.
    void ShortOfRoom(int pixels);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();
    std::vector<int> NeedsKeeping(const std::vector<int>& captions) const;
    std::vector<int> NeedsHolding(const std::vector<int>& needs, const std::vector<int>& wanted) const;
    void FollowRows();
    bool KeepsAny(int first, int last) const;
    void OnSectionResized(int section, int newSize);

    QTableView* m_list;
    QWidget* m_viewport;
    std::vector<int> m_wanted;
    std::vector<int> m_keep;
    std::vector<int> m_holdWhileRoom;
    QMetaObject::Connection m_rowsInserted;
    QMetaObject::Connection m_rowsRemoved;
    QMetaObject::Connection m_reset;
    QMetaObject::Connection m_dataChanged;
    QMetaObject::Connection m_layoutChanged;
    bool m_applying = false;
};
