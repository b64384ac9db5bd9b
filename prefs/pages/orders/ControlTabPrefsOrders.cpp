/*
 * Builds the order display page from a table of controls and hands it to TablePage together with
 * an OrderPolicy, which finds the order whose style the controls edit. Spec is static because its
 * result is needed for the base before the page itself exists.
 */
#include "prefs/pages/orders/ControlTabPrefsOrders.h"

#include "prefs/pages/orders/OrderPolicy.h"

namespace prefs {

namespace {

// The label's words; "Show Text" (0x01) turns the label on at all.
constexpr std::uint32_t kShowText = 0x01;
constexpr int kWordBoxes[] = {1161, 1163, 1164, 1165, 1167};

// The boxes made here share one flag word and differ in their bit: 0x13 is Show Text, Buy and
// Quantity together.
ControlSpec FlagBox(int id, std::uint32_t bit, const char* caption)
{
    return CheckFlip(id, PageKey("ORDER_FLAGS"), bit, caption);
}

} // namespace

PageSpec ControlTabPrefsOrders::Spec()
{
    return PageSpec{"ControlTabPrefsOrders", kTemplateId, "Orders",
                    Beside(Controls({HelpButton(1210, 0), PenRow(1391, 1392, 1393, PageKey("ORDER_OUTLINE"), "Line"),
                              {LabelText("Not Filled Color"), ColorCombo(1389, PageKey("ORDER_NOT_FILLED")),
                               LabelText("Filled Color"), ColorCombo(1390, PageKey("ORDER_FILLED")), HeadingText("Font")},
                              FontGroup(PageKey("ORDER_FONT"), PageKey("ORDER_FONT_COLOR")),
                              {FlagBox(1160, kShowText, "Show Text"), FlagBox(1161, 0x02, "Buy"),
                               FlagBox(1163, 0x10, "Quantity"), FlagBox(1164, 0x04, "Type"), FlagBox(1165, 0x08, "Price"),
                               FlagBox(1167, 0x40, "Status")}}),
                           1160, {1434, 1085}),
                    {},
                    true};
}

ControlTabPrefsOrders::ControlTabPrefsOrders(BookSource book)
    : TablePage(Spec(), std::make_unique<OrderPolicy>(std::move(book)))
{
    // The word boxes follow bit 0x01. Show Text is left out of the list, or clearing it would
    // disable the box that has to set it again.
    AddEnableRule(EnableRule{{std::begin(kWordBoxes), std::end(kWordBoxes)}, PageKey("ORDER_FLAGS"), kShowText, false, {1160}});
}

} // namespace prefs
