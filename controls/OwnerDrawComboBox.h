// A drop-down list whose items its class draws itself: the list items and
// the selection field are painted through a device context by DrawItem, and
// MeasureItem gives each item's height.
#pragma once

#include "platform/gdi/DC.h"

#include <QComboBox>

// What DrawItem is asked to draw.
struct DrawItemInfo {
    int index = -1;      // -1: the empty selection field
    CRect rect;          // the item's rectangle in the device context
    bool selected = false;
    bool focused = false;
    bool enabled = true;
    bool selectionField = false; // drawing the closed control's field, not a list item
};

class OwnerDrawComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit OwnerDrawComboBox(QWidget* parent = nullptr);

    // Draws one item into an image of the given logical size at the
    // device-pixel ratio (that of the device the image is copied to).
    QImage RenderItem(int index, QSize size, bool selected, bool focused = false, bool selectionField = false,
                      qreal ratio = 1) const;
    // The height of the list items; each measured item may change it.
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int height);

    virtual void DrawItem(CDC& dc, const DrawItemInfo& item) const = 0;
    virtual int MeasureItem(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_itemHeight;
};

// Background of an owner-drawn item: the highlight colour with the inverted
// window-text colour when selected, else the window colour and window text.
void FillOwnerDrawBackground(CDC& dc, const DrawItemInfo& item);
// A dotted focus rectangle around the rectangle.
void DrawFocusRectangle(CDC& dc, const CRect& rect);
// The list item height at a resolution: as made at 96 dots per inch, else
// (h - 4) scaled from 96 dots per inch to the resolution.
int ScaledItemHeight(int height, int dpi);
