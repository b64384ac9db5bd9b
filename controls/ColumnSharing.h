// Columns that share a list's width. Each column wants a width (its own, or
// the one the user dragged it to); when together they are wider than the
// list, the widest give way first, none narrower than its caption (nor wider
// than it wants), so that the list shows every caption without scrolling
// sideways as long as the captions alone fit. Columns named to keep their
// texts are never narrower than those; the list scrolls sideways rather than
// cut them, and says how much room it lacks. The widths follow the list's
// width as it changes.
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
    // the columns to keep change. The columns named in `keep` keep the width
    // the texts of the rows in sight need while the other columns can give
    // way to their captions.
    void SetWantedWidths(std::vector<int> widths, std::vector<int> keep = {});
    const std::vector<int>& WantedWidths() const { return m_wanted; }
    // The pixels the list lacked for its columns' needs when it was last laid
    // out on the screen; 0 or less where they fit.
    int Lacking() const { return m_lacking; }

signals:
    // The list shows its columns' needs only by scrolling sideways: it lacks
    // `pixels` for them.
    void ShortOfRoom(int pixels);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();
    std::vector<int> NeedsKeeping(const std::vector<int>& captions) const;
    void FollowRows();
    bool KeepsAny(int first, int last) const;
    void OnSectionResized(int section, int newSize);

    QTableView* m_list;
    QWidget* m_viewport;
    std::vector<int> m_wanted;
    std::vector<int> m_keep;
    QMetaObject::Connection m_rowsInserted;
    QMetaObject::Connection m_rowsRemoved;
    QMetaObject::Connection m_reset;
    QMetaObject::Connection m_dataChanged;
    QMetaObject::Connection m_layoutChanged;
    bool m_applying = false;
    int m_lacking = 0;
};
