// A list of picture files shown as thumbnails with their names. Each item's
// record keeps the file's path and its picture, loaded the first time the
// item is drawn (and never tried again). Drawing goes through a fixed
// sequence of overridable hooks, so a derived list can change one stage.
#pragma once

#include "controls/OlePicture.h"
#include "platform/core/WinTypes.h"
#include "platform/gdi/DC.h"

#include <QListView>

#include <memory>
#include <optional>
#include <string>
#include <vector>

constexpr std::size_t kPicturePathMax = 259;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// Custom-draw answers.
constexpr UINT CDRF_DODEFAULT = 0x00;
constexpr UINT CDRF_NEWFONT = 0x02;
constexpr UINT CDRF_SKIPDEFAULT = 0x04;
constexpr UINT CDRF_NOTIFYPOSTPAINT = 0x10;
constexpr UINT CDRF_NOTIFYITEMDRAW = 0x20;
constexpr UINT CDRF_NOTIFYSUBITEMDRAW = 0x20;

// Custom-draw stages.
constexpr UINT CDDS_PREPAINT = 0x00001;
constexpr UINT CDDS_POSTPAINT = 0x00002;
constexpr UINT CDDS_ITEM = 0x10000;
constexpr UINT CDDS_SUBITEM = 0x20000;
constexpr UINT CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr UINT CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;

// Item states.
constexpr UINT CDIS_SELECTED = 0x0001;
constexpr UINT CDIS_FOCUS = 0x0010;

struct PictureItem {
    std::string path; // at most 259 characters
    bool loaded = false;
    OlePicture picture;
};

// One custom-draw notification.
struct ListCustomDraw {
    UINT stage = CDDS_PREPAINT;
    CDC* dc = nullptr;
    CRect rect;
    int item = -1;
    int subItem = 0;
    UINT state = 0;
    PictureItem* data = nullptr;
    COLORREF textColour = CLR_DEFAULT;
    COLORREF backColour = CLR_DEFAULT;
};

class PictureList : public QListView {
    Q_OBJECT
public:
    enum View { LV_VIEW_ICON = 0, LV_VIEW_DETAILS = 1, LV_VIEW_SMALLICON = 2, LV_VIEW_LIST = 3 };

    explicit PictureList(QWidget* parent = nullptr);
    ~PictureList() override;

    void InitColumns();
    int AddFile(const std::string& path);
    std::string GetSelectedText() const;
    void DeleteAllItemRecords();
    void SetFolderPrefix(const std::string& prefix) { m_folderPrefix = prefix; }
    void SetView(View view);
    View GetView() const { return m_view; }
    int GetItemCount() const;
    PictureItem* ItemData(int item) const;
    // The item's display text in the current view.
    std::string DisplayText(int item) const;
    // The item's whole, icon and label rectangles in the viewport.
    QRect ItemRect(int item) const;
    QSize ItemSize() const;
    QRect IconRect(int item) const;
    QRect LabelRect(int item) const;

    // The dispatch of one custom-draw stage to the hooks; returns its answer.
    virtual UINT OnCustomDraw(ListCustomDraw& draw);

    // Hooks, in dispatch order.
    virtual bool WantsPrePaint() { return true; }
    virtual bool PrePaint(CDC& dc, const CRect& rect);
    virtual bool WantsItemNotifications() { return true; }
    virtual bool WantsPostPaintNotice() { return false; }
    virtual bool WantsPostPaint() { return false; }
    virtual void PostPaint(CDC&, const CRect&) {}
    virtual CFont* ItemFont(int, UINT, PictureItem*) { return nullptr; }
    virtual COLORREF ItemTextColour(int item, UINT state, PictureItem* data);
    virtual COLORREF ItemBackColour(int item, UINT state, PictureItem* data);
    virtual bool WantsItemPaint(int, UINT, PictureItem*) { return true; }
    virtual bool PaintItem(CDC& dc, int item, UINT state, PictureItem* data);
    virtual bool WantsSubItemNotifications(int, UINT, PictureItem*) { return false; }
    virtual bool WantsItemPostPaintNotice(int, UINT, PictureItem*) { return false; }
    virtual bool WantsItemPostPaint() { return false; }
    virtual void ItemPostPaint(CDC&, int, UINT, PictureItem*) {}
    virtual CFont* SubItemFont(int, int, UINT, PictureItem*) { return nullptr; }
    virtual COLORREF SubItemTextColour(int, int, UINT, PictureItem*) { return CLR_DEFAULT; }
    virtual COLORREF SubItemBackColour(int, int, UINT, PictureItem*) { return CLR_DEFAULT; }
    virtual bool WantsSubItemPaint(int, int, UINT, PictureItem*) { return false; }
    virtual bool PaintSubItem(CDC&, int, int, UINT, PictureItem*) { return false; }
    virtual bool WantsSubItemPostPaintNotice(int, int, UINT, PictureItem*) { return false; }
    virtual bool WantsSubItemPostPaint() { return false; }
    virtual void SubItemPostPaint(CDC&, int, int, UINT, PictureItem*) {}

    // How many times item pictures were loaded (tests check loads are not repeated).
    int LoadCount() const { return m_loads; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Model;
    Model* m_model;
    std::string m_folderPrefix;
    View m_view = LV_VIEW_ICON;
    CFont* m_savedItemFont = nullptr;
    CFont* m_savedSubItemFont = nullptr;
    int m_loads = 0;
};
