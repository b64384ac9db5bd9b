/*
 * Shows a list of picture files and paints it in stages modelled on the Windows list control's
 * custom draw. The model owns one record per file, and the list supplies the text and size that
 * depend on the current view. paintEvent acts as the control: it sends each stage to OnCustomDraw,
 * which consults the overridable hooks and answers with flags saying what to do next. A picture is
 * read from disk the first time PaintItem draws its item, so adding files is cheap.
 */
#include "controls/PictureList.h"

#include "controls/OwnerDrawComboBox.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/TextCodec.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QPaintEvent>

namespace {

constexpr int kIconSize = 32;
constexpr int kSmallIconSize = 16;

} // namespace

// Owns the records behind the list. Growing the vector moves the unique_ptrs and not the records,
// so a pointer from At stays good until Clear or the model's destruction.
class PictureList::Model : public QAbstractListModel {
public:
    explicit Model(PictureList* list) : QAbstractListModel(list), m_list(list) {}

    int rowCount(const QModelIndex& parent) const override
    {
        // The list is flat: rows hang from the invalid root index, and a row has no children.
        return parent.isValid() ? 0 : static_cast<int>(m_items.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return ToQString(m_list->DisplayText(index.row()));
        if (role == Qt::SizeHintRole)
            return m_list->ItemSize();
        return {};
    }
    int Append(std::unique_ptr<PictureItem> item)
    {
        const int row = static_cast<int>(m_items.size());
        // Qt needs the new row range announced before the vector changes and closed after it, or
        // the view's idea of the rows goes stale.
        beginInsertRows({}, row, row);
        m_items.push_back(std::move(item));
        endInsertRows();
        return row;
    }
    void Clear()
    {
        beginResetModel();
        m_items.clear();
        endResetModel();
    }
    PictureItem* At(int row) const
    {
        // Rows out of range give null, which callers rely on: GetSelectedText passes -1 when
        // nothing is selected.
        return row >= 0 && row < static_cast<int>(m_items.size()) ? m_items[row].get() : nullptr;
    }

private:
    PictureList* m_list;
    std::vector<std::unique_ptr<PictureItem>> m_items;
};

PictureList::PictureList(QWidget* parent) : QListView(parent), m_model(new Model(this))
{
    // Setting the model also gives the view the selection model that GetSelectedText and the
    // colour methods use.
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    SetView(LV_VIEW_ICON);
}

PictureList::~PictureList()
{
    // The records go with the window; the view is going too, so it hears nothing of it.
    m_model->blockSignals(true);
    DeleteAllItemRecords();
}

void PictureList::InitColumns()
{
    m_model->setHeaderData(0, Qt::Horizontal, QStringLiteral("FileNames"));
    setIconSize(QSize(kIconSize, kIconSize));
}

void PictureList::SetView(View view)
{
    // Must be set before the grid size is worked out below, because ItemSize reads it.
    m_view = view;
    const bool icons = view == LV_VIEW_ICON;
    setViewMode(icons ? QListView::IconMode : QListView::ListMode);
    setFlow(icons || view == LV_VIEW_SMALLICON ? QListView::LeftToRight : QListView::TopToBottom);
    setWrapping(icons || view == LV_VIEW_SMALLICON);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    // With a font 16 high the icon view's item is 96 by 58 and its grid cell 96 by 60. An empty
    // size turns the grid off, so items are placed by their size hints.
    setGridSize(icons ? ItemSize() + QSize(0, 2) : QSize());
    // Holds because ItemSize depends on the view and font and not on the row.
    setUniformItemSizes(true);
    doItemsLayout();
    viewport()->update();
}

QSize PictureList::ItemSize() const
{
    const int text = QFontMetrics(font()).height();
    // Icon view stacks the icon above the label; the other views put them side by side, so the
    // taller of the two sets the height. Outside the small-icon view a viewport 300 wide gives
    // items of 296, and one of 100 gives the minimum of 120.
    if (m_view == LV_VIEW_ICON)
        return QSize(96, kIconSize + text + 10);
    return QSize(m_view == LV_VIEW_SMALLICON ? 120 : std::max(viewport()->width() - 4, 120),
                 std::max(kSmallIconSize, text) + 4);
}

int PictureList::AddFile(const std::string& path)
{
    auto item = std::make_unique<PictureItem>();
    // The record starts without a picture; PaintItem loads it from this path later.
    item->path = path.substr(0, kPicturePathMax);
    return m_model->Append(std::move(item));
}

int PictureList::GetItemCount() const
{
    return m_model->rowCount({});
}

PictureItem* PictureList::ItemData(int item) const
{
    return m_model->At(item);
}

std::string PictureList::GetSelectedText() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    // Takes the highest selected row. The result is the stored path, not the shortened text shown
    // in the list.
    int last = -1;
    for (const QModelIndex& index : selected)
        last = std::max(last, index.row());
    const PictureItem* item = ItemData(last);
    return item ? item->path : std::string();
}

void PictureList::DeleteAllItemRecords()
{
    m_model->Clear();
}

std::string PictureList::DisplayText(int item) const
{
    const PictureItem* data = ItemData(item);
    if (!data)
        return {};
    std::string text = data->path;
    // An empty prefix must be kept out of the loop: find would match it at every position and
    // erase nothing, so the loop would never end.
    if ((m_view == LV_VIEW_ICON || m_view == LV_VIEW_SMALLICON) && !m_folderPrefix.empty()) {
        // Removes every occurrence, going on from where the last was cut: with the prefix "pics/",
        // "pics/a.bmp" shows as "a.bmp".
        for (std::size_t at = text.find(m_folderPrefix); at != std::string::npos; at = text.find(m_folderPrefix, at))
            text.erase(at, m_folderPrefix.size());
    }
    return text.substr(0, kPicturePathMax);
}

QRect PictureList::ItemRect(int item) const
{
    return visualRect(m_model->index(item));
}

QRect PictureList::IconRect(int item) const
{
    const QRect r = ItemRect(item);
    // In an item 96 wide the icon starts (96 - 32) / 2 = 32 pixels in, centred above the label.
    if (m_view == LV_VIEW_ICON)
        return QRect(r.left() + (r.width() - kIconSize) / 2, r.top() + 2, kIconSize, kIconSize);
    return QRect(r.left() + 2, r.top() + (r.height() - kSmallIconSize) / 2, kSmallIconSize, kSmallIconSize);
}

QRect PictureList::LabelRect(int item) const
{
    const QRect r = ItemRect(item);
    const QRect icon = IconRect(item);
    // QRect's bottom is its last pixel row, not one past it. For an item at 0 and 58 high, the
    // icon ends at 33, and the label starts at 36 with a height of 57 - 33 - 2 = 22, ending on the
    // item's last row, 57.
    if (m_view == LV_VIEW_ICON)
        return QRect(r.left(), icon.bottom() + 3, r.width(), r.bottom() - icon.bottom() - 2);
    return QRect(icon.right() + 4, r.top(), r.right() - icon.right() - 3, r.height());
}

bool PictureList::PrePaint(CDC& dc, const CRect& rect)
{
    const int saved = dc.SaveDC();
    dc.FillSolidRect(rect, RGB(255, 255, 255));
    dc.RestoreDC(saved);
    // False keeps CDRF_SKIPDEFAULT out of the answer to the opening stage.
    return false;
}

COLORREF PictureList::ItemTextColour(int item, UINT, PictureItem*)
{
    // Asks the selection model directly, so the colour doesn't depend on the state flags passed
    // in.
    const bool selected = selectionModel()->isSelected(m_model->index(item));
    return SystemColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
}

COLORREF PictureList::ItemBackColour(int item, UINT, PictureItem*)
{
    const bool selected = selectionModel()->isSelected(m_model->index(item));
    return SystemColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
}

bool PictureList::PaintItem(CDC& dc, int item, UINT state, PictureItem* data)
{
    const int saved = dc.SaveDC();
    const QRect whole = ItemRect(item);
    const QRect icon = IconRect(item);
    const QRect label = LabelRect(item);
    // A label beside the icon is left-aligned; one below it starts at the item's left edge and is
    // centred.
    const UINT format = label.left() > icon.left() ? DT_BOTTOM : DT_BOTTOM | DT_CENTER;
    const COLORREF back = ItemBackColour(item, state, data);
    // CRect excludes its right and bottom edges while QRect's are the last pixels inside, hence
    // the + 1 on both.
    dc.FillSolidRect(CRect(whole.left(), whole.top(), whole.right() + 1, whole.bottom() + 1), back);
    dc.SetTextColor(ItemTextColour(item, state, data));
    dc.SetBkColor(back);
    const std::string text = DisplayText(item);
    if (data && !data->loaded) {
        data->picture.Load(data->path);
        // Set whether or not the load worked, so a missing or damaged file is tried once and not
        // at every repaint.
        data->loaded = true;
        ++m_loads;
    }
    if (data && !data->picture.IsEmpty() && dc.GetPainter())
        dc.GetPainter()->drawImage(icon, *data->picture.GetImage());
    CRect labelRect(label.left(), label.top(), label.right() + 1, label.bottom() + 1);
    dc.DrawText(text, &labelRect, format | DT_SINGLELINE | DT_NOPREFIX);
    if (state & CDIS_FOCUS)
        DrawFocusRectangle(dc, labelRect);
    dc.RestoreDC(saved);
    // True makes OnCustomDraw answer CDRF_SKIPDEFAULT, so the delegate doesn't paint over the
    // finished item.
    return true;
}

// Handles one stage of the paint cycle and returns the flags for it. The hooks named Wants decide
// which drawing hooks run and which later stages are requested. The saved fonts live in members
// because a font selected in a pre-paint stage is put back in a later call, so one item's stages
// must finish before the next item's begin.
UINT PictureList::OnCustomDraw(ListCustomDraw& d)
{
    UINT result = CDRF_DODEFAULT;
    bool postPaint = false, notify = false, skip = false;
    switch (d.stage) {
    case CDDS_PREPAINT:
        m_savedItemFont = nullptr;
        m_savedSubItemFont = nullptr;
        postPaint = WantsPostPaintNotice();
        notify = WantsItemNotifications();
        if (WantsPrePaint() && d.dc)
            skip = PrePaint(*d.dc, d.rect);
        break;
    case CDDS_POSTPAINT:
        if (WantsPostPaint() && d.dc)
            PostPaint(*d.dc, d.rect);
        break;
    case CDDS_ITEMPREPAINT: {
        m_savedItemFont = nullptr;
        postPaint = WantsItemPostPaintNotice(d.item, d.state, d.data);
        notify = WantsSubItemNotifications(d.item, d.state, d.data);
        d.textColour = ItemTextColour(d.item, d.state, d.data);
        d.backColour = ItemBackColour(d.item, d.state, d.data);
        if (CFont* font = ItemFont(d.item, d.state, d.data); font && d.dc) {
            m_savedItemFont = d.dc->SelectObject(font);
            // Forces the post-paint stage even when the hook didn't ask for it, since that stage
            // restores the old font; otherwise this font would carry over to the next items.
            postPaint = true;
        }
        if (WantsItemPaint(d.item, d.state, d.data) && d.dc)
            skip = PaintItem(*d.dc, d.item, d.state, d.data);
        break;
    }
    case CDDS_ITEMPOSTPAINT:
        // The old font goes back first, so ItemPostPaint draws with the font in use before the
        // item.
        if (m_savedItemFont && d.dc)
            d.dc->SelectObject(m_savedItemFont);
        m_savedItemFont = nullptr;
        if (WantsItemPostPaint() && d.dc)
            ItemPostPaint(*d.dc, d.item, d.state, d.data);
        break;
    // Sub-items follow the same pattern with a saved font of their own, so restoring one leaves
    // the item's font in place.
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        m_savedSubItemFont = nullptr;
        postPaint = WantsSubItemPostPaintNotice(d.item, d.subItem, d.state, d.data);
        d.textColour = SubItemTextColour(d.item, d.subItem, d.state, d.data);
        d.backColour = SubItemBackColour(d.item, d.subItem, d.state, d.data);
        if (CFont* font = SubItemFont(d.item, d.subItem, d.state, d.data); font && d.dc) {
            m_savedSubItemFont = d.dc->SelectObject(font);
            postPaint = true;
        }
        if (WantsSubItemPaint(d.item, d.subItem, d.state, d.data) && d.dc)
            skip = PaintSubItem(*d.dc, d.item, d.subItem, d.state, d.data);
        break;
    }
    case CDDS_ITEMPOSTPAINT | CDDS_SUBITEM:
        if (m_savedSubItemFont && d.dc)
            d.dc->SelectObject(m_savedSubItemFont);
        m_savedSubItemFont = nullptr;
        if (WantsSubItemPostPaint() && d.dc)
            SubItemPostPaint(*d.dc, d.item, d.subItem, d.state, d.data);
        break;
    default:
        break;
    }
    if (postPaint)
        result |= CDRF_NOTIFYPOSTPAINT;
    if (notify)
        result |= CDRF_NOTIFYITEMDRAW;
    if (skip)
        result |= CDRF_SKIPDEFAULT;
    return result;
}

// Plays the part of the native control: opening stage, then each visible item's pre-paint, default
// drawing and post-paint, then the closing stage. Each step after the first runs only if the flags
// returned earlier allow it.
void PictureList::paintEvent(QPaintEvent* event)
{
    CDC dc(viewport());
    ListCustomDraw cycle;
    cycle.dc = &dc;
    const QRect area = event->rect();
    cycle.rect = CRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1);
    cycle.stage = CDDS_PREPAINT;
    const UINT answer = OnCustomDraw(cycle);
    if (answer & CDRF_NOTIFYITEMDRAW) {
        for (int i = 0; i < GetItemCount(); ++i) {
            // Items outside the exposed area are passed over, so their pictures aren't loaded
            // until they come into view.
            if (!ItemRect(i).intersects(area))
                continue;
            ListCustomDraw item;
            item.dc = &dc;
            item.stage = CDDS_ITEMPREPAINT;
            item.item = i;
            item.data = ItemData(i);
            const QModelIndex index = m_model->index(i);
            // The focus flag needs both the current item and keyboard focus in the list, so no
            // focus rectangle shows while another control has it.
            item.state = (selectionModel()->isSelected(index) ? CDIS_SELECTED : 0) |
                         (currentIndex() == index && hasFocus() ? CDIS_FOCUS : 0);
            const UINT itemAnswer = OnCustomDraw(item);
            // The ordinary delegate draws the item unless the custom drawing reported that it had
            // done so.
            if (!(itemAnswer & CDRF_SKIPDEFAULT) && dc.GetPainter()) {
                QStyleOptionViewItem option;
                initViewItemOption(&option);
                option.rect = ItemRect(i);
                if (item.state & CDIS_SELECTED)
                    option.state |= QStyle::State_Selected;
                itemDelegate()->paint(dc.GetPainter(), option, index);
            }
            if (itemAnswer & CDRF_NOTIFYPOSTPAINT) {
                // The same record is sent again, so the post-paint hook sees the item, state and
                // data of the pre-paint stage.
                item.stage = CDDS_ITEMPOSTPAINT;
                OnCustomDraw(item);
            }
        }
    }
    // Runs after the items, so whatever PostPaint draws lies on top of them.
    if (answer & CDRF_NOTIFYPOSTPAINT) {
        cycle.stage = CDDS_POSTPAINT;
        OnCustomDraw(cycle);
    }
}
