#include "controls/ColumnSharing.h"

#include "controls/HeaderFit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace {

// The total width when every column wider than `cap` is cut to it (never
// below its least).
int WidthAtCap(const std::vector<int>& wanted, const std::vector<int>& least, int cap)
{
    int total = 0;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        total += std::max(least[i], std::min(wanted[i], cap));
    return total;
}

} // namespace

std::vector<int> SharedColumnWidths(const std::vector<int>& wanted, const std::vector<int>& least, int room)
{
    const std::size_t count = wanted.size();
    std::vector<int> need(count);
    std::vector<int> whole(count);
    for (std::size_t i = 0; i < count; ++i) {
        whole[i] = std::max(wanted[i], 0);
        need[i] = std::min(whole[i], i < least.size() ? std::max(least[i], 0) : 0);
    }
    if (std::accumulate(whole.begin(), whole.end(), 0) <= room)
        return whole;
    if (std::accumulate(need.begin(), need.end(), 0) >= room)
        return need;
    // The widest cap at which the columns still fit.
    int low = 0;
    int high = *std::max_element(whole.begin(), whole.end());
    while (low < high) {
        const int cap = low + (high - low + 1) / 2;
        if (WidthAtCap(whole, need, cap) <= room)
            low = cap;
        else
            high = cap - 1;
    }
    // The pixels left over go one each to the cut columns, from the left.
    int spare = room - WidthAtCap(whole, need, low);
    std::vector<int> widths(count);
    for (std::size_t i = 0; i < count; ++i) {
        widths[i] = std::max(need[i], std::min(whole[i], low));
        if (spare > 0 && whole[i] > low && need[i] <= low) {
            ++widths[i];
            --spare;
        }
    }
    return widths;
}

ColumnSharing::ColumnSharing(QTableView* list) : QObject(list), m_list(list), m_viewport(list->viewport())
{
    m_viewport->installEventFilter(this);
    connect(m_list->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int newSize) { OnSectionResized(section, newSize); });
}

void ColumnSharing::SetWantedWidths(std::vector<int> widths, std::vector<int> keep)
{
    m_wanted = std::move(widths);
    m_keep = std::move(keep);
    FollowRows();
    Apply();
}

// Rows that come or go, and texts that change in the kept columns (a price
// that arrives, an icon that shows), may need other widths there.
void ColumnSharing::FollowRows()
{
    for (const QMetaObject::Connection& c : {m_rowsInserted, m_rowsRemoved, m_reset, m_dataChanged, m_layoutChanged})
        disconnect(c);
    const QAbstractItemModel* model = m_list->model();
    if (!model || m_keep.empty())
        return;
    m_rowsInserted = connect(model, &QAbstractItemModel::rowsInserted, this, [this] { Apply(); });
    m_rowsRemoved = connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { Apply(); });
    m_reset = connect(model, &QAbstractItemModel::modelReset, this, [this] { Apply(); });
    m_layoutChanged = connect(model, &QAbstractItemModel::layoutChanged, this, [this] { Apply(); });
    m_dataChanged = connect(model, &QAbstractItemModel::dataChanged, this,
                            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                                if (KeepsAny(topLeft.column(), bottomRight.column()))
                                    Apply();
                            });
}

// Whether a column from `first` to `last` is one to keep.
bool ColumnSharing::KeepsAny(int first, int last) const
{
    return std::any_of(m_keep.begin(), m_keep.end(), [&](int column) { return column >= first && column <= last; });
}

bool ColumnSharing::eventFilter(QObject* watched, QEvent* event)
{
    // The list is not asked for its viewport here: while the list goes, its
    // viewport still has events to pass on.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && watched == m_viewport)
        Apply();
    return QObject::eventFilter(watched, event);
}

// The captions, with the columns to keep at the width their texts in sight
// need.
std::vector<int> ColumnSharing::NeedsKeeping(const std::vector<int>& captions) const
{
    std::vector<int> need = captions;
    const QAbstractItemView* view = m_list;
    for (const int column : m_keep) {
        if (column >= 0 && column < static_cast<int>(need.size()))
            need[static_cast<std::size_t>(column)] =
                std::max(need[static_cast<std::size_t>(column)], view->sizeHintForColumn(column));
    }
    return need;
}

void ColumnSharing::Apply()
{
    QHeaderView* header = m_list->horizontalHeader();
    const int count = std::min(header->count(), static_cast<int>(m_wanted.size()));
    if (count == 0 || m_applying)
        return;
    std::vector<int> wanted(m_wanted.begin(), m_wanted.begin() + count);
    std::vector<int> captions(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        captions[static_cast<std::size_t>(i)] = CaptionWidth(*header, i);
    // A list not on the screen has no width of its own yet: its columns take
    // what they want until it shows.
    // Kept columns are never cut: where they and the other captions do not
    // fit, the list scrolls sideways.
    // A kept column that wants less than its texts need (a width the user
    // stored before the texts grew) is widened to them.
    const std::vector<int> needs = NeedsKeeping(captions);
    for (const int column : m_keep) {
        if (column >= 0 && column < count)
            wanted[static_cast<std::size_t>(column)] =
                std::max(wanted[static_cast<std::size_t>(column)], needs[static_cast<std::size_t>(column)]);
    }
    std::vector<int> widths = wanted;
    if (m_viewport->isVisible()) {
        const int room = m_viewport->width();
        widths = SharedColumnWidths(wanted, needs, room);
        m_lacking = std::accumulate(needs.begin(), needs.end(), 0) - room;
        if (m_lacking > 0)
            emit ShortOfRoom(m_lacking);
    }
    m_applying = true;
    for (int i = 0; i < count; ++i)
        header->resizeSection(i, widths[static_cast<std::size_t>(i)]);
    m_applying = false;
}

// A divider the user drags sets the width that column wants.
void ColumnSharing::OnSectionResized(int section, int newSize)
{
    if (m_applying || section < 0 || section >= static_cast<int>(m_wanted.size()))
        return;
    m_wanted[static_cast<std::size_t>(section)] = newSize;
}
