// An owner-drawn combo box draws its field and its list items through an
// image: at the screen's device-pixel ratio each shows on the screen as sharp
// as a drawing made straight at the screen's resolution. A ctest entry of its
// own runs this at QT_SCALE_FACTOR=1.25.
#include "controls/ColorPickerCB.h"
#include "tests/support/DevicePixels.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace qrn::test;

namespace {

constexpr int kRed = 15;     // "Red"
constexpr int kListed = 20;  // an item of the open list other than the chosen one

// A part of a widget the box draws through an image, and the item drawn
// straight into a context.
struct DrawnPart {
    QWidget* widget = nullptr;
    QRect area; // in the widget, logical pixels
    DrawItemInfo item;
};

struct PartCase {
    const char* name;
    std::function<DrawnPart(ColorPickerCB&)> find;
};

const std::vector<PartCase>& PartCases()
{
    static const std::vector<PartCase> cases = {
        {"the field",
         [](ColorPickerCB& combo) {
             QStyleOptionComboBox option;
             option.initFrom(&combo);
             option.editable = false;
             const QRect field =
                 combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
             DrawItemInfo item;
             item.index = combo.currentIndex();
             item.rect = CRect(0, 0, field.width(), field.height());
             item.selected = item.focused = combo.hasFocus(); // a focused box shows its field highlighted
             item.selectionField = true;
             return DrawnPart{&combo, field, item};
         }},
        {"an item of the open list",
         [](ColorPickerCB& combo) {
             combo.showPopup();
             QCoreApplication::processEvents();
             QAbstractItemView* list = combo.view();
             const QRect cell = list->visualRect(list->model()->index(kListed, 0));
             DrawItemInfo item;
             item.index = kListed;
             item.rect = CRect(0, 0, cell.width(), cell.height());
             return DrawnPart{list->viewport(), cell, item};
         }},
    };
    return cases;
}

} // namespace

TEST(OwnerDrawResolution, FieldAndListShowAtTheScreensResolution)
{
    for (const PartCase& part : PartCases()) {
        SCOPED_TRACE(part.name);
        ColorPickerCB combo;
        combo.resize(220, combo.sizeHint().height());
        combo.setCurrentIndex(kRed);
        combo.show();
        QCoreApplication::processEvents();
        const DrawnPart drawn = part.find(combo);
        ASSERT_FALSE(drawn.area.isEmpty());
        ExpectShownAtTheScreensResolution(*drawn.widget, drawn.area, Qt::white,
                                          [&](CDC& dc) { combo.DrawItem(dc, drawn.item); },
                                          "owner-draw-resolution-" + std::to_string(&part - PartCases().data()));
        combo.hidePopup();
    }
}
