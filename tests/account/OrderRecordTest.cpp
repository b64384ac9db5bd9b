/*
 * Checks what an order keeps in memory and what it becomes when written to a book and read back.
 * Most tests build an order, ask for its events or send it through Store and Load at a chosen book
 * version, and compare the result; two write the bytes of old layouts by hand. The rest cover the
 * conversion of old symbols, the display style with its saved preferences, and the texts of types
 * and sources. Where a FakeHost stands in a test it supplies the clock, mode or charts that the
 * order code consults, so it is set up before the calls that depend on it.
 */
#include "account/AccountOrder.h"
#include "account/LegacySymbols.h"
#include "account/StoredForms.h"
#include "AccountFakes.h"
#include "foundation/PreferenceStore.h"
#include "platform/core/Archive.h"
#include "tests/foundation/SettingsFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace fakes;

namespace {

COleDateTime Day(int d, int h = 10) { return COleDateTime(2008, 3, d, h, 0, 0); }

std::vector<std::uint8_t> Store(const AccountOrder& order, int version)
{
    std::vector<std::uint8_t> bytes;
    CArchive ar(bytes, CArchive::store);
    // Serialize works in both directions and is therefore not const; the cast lets a const order
    // be stored.
    const_cast<AccountOrder&>(order).Serialize(ar, version);
    return bytes;
}

AccountOrder Load(const std::vector<std::uint8_t>& bytes, int version)
{
    CArchive ar(bytes.data(), bytes.size());
    AccountOrder order;
    order.Serialize(ar, version);
    // A version branch that reads fewer bytes than the record holds is caught here, even if the
    // fields a test looks at came out right.
    EXPECT_EQ(ar.BytesLeft(), 0u);
    return order;
}

} // namespace

TEST(AccountOrder, DefaultEventAndTruncatingHistory)
{
    AccountOrder order;
    order.AddEvent(OrderEvent(Day(3), 10.0, 1, ORDER_EVENT_PLACEMENT));
    order.AddEvent(OrderEvent(Day(5), 11.0, 1, ORDER_EVENT_PLACEMENT));
    order.AddEvent(OrderEvent(Day(7), 12.0, 1, ORDER_EVENT_PLACEMENT));
    // An event cuts off the history from its own date on: the new one of day 5 replaces the old
    // one of day 5 and also drops day 7. Day 3 and the new event remain, so the count is 2.
    order.AddEvent(OrderEvent(Day(5), 13.0, 2, ORDER_EVENT_PLACEMENT));
    ASSERT_EQ(order.GetEventCount(), 2);
    EXPECT_DOUBLE_EQ(order.GetEvent(1).GetPrice(), 13.0);
    // Index 2 is one past the end. The answer is a placeholder event dated 1 January 1800 with
    // quantity 1, not an error.
    const OrderEvent none = order.GetEvent(2);
    EXPECT_EQ(none.GetDate(), COleDateTime(1800, 1, 1, 0, 0, 0));
    EXPECT_EQ(none.GetKind(), ORDER_EVENT_NONE);
    EXPECT_EQ(none.GetQuantity(), 1);
    EXPECT_EQ(none.GetPrice(), 0.0);
}

TEST(AccountOrder, SplitFoldingAndRealFillDates)
{
    FakeHost host;
    host.now = Day(25);
    AccountOrder order = FilledOrder(1, "IBM", true, 50.0, 100, Day(1), Day(10));
    // A two-for-one split: 100 shares at 50 become 200 at 25, both worth 5,000. With false the
    // fill comes back in split terms and carries the split's date; with true it keeps its own
    // price and day.
    order.AddEvent(OrderEvent(Day(20), 25.0, 200, ORDER_EVENT_SPLIT));
    const OrderEvent folded = order.GetFillEvent(false);
    EXPECT_DOUBLE_EQ(folded.GetPrice(), 25.0);
    EXPECT_EQ(folded.GetQuantity(), 200);
    EXPECT_EQ(folded.GetDate(), Day(20));
    const OrderEvent raw = order.GetFillEvent(true);
    EXPECT_DOUBLE_EQ(raw.GetPrice(), 50.0);
    EXPECT_EQ(raw.GetDate(), Day(10));
    // The fill on day 10 counts from day 10 on, split or not.
    EXPECT_TRUE(order.IsFilledAt(Day(15)));
    EXPECT_FALSE(order.IsFilledAt(Day(9)));
    // Only splits up to the time asked about are folded in.
    EXPECT_DOUBLE_EQ(order.GetFillEventAsOf(Day(15)).GetPrice(), 50.0);
}

TEST(AccountOrder, SingleFillEventIsNoFillAndNoBookNoFill)
{
    FakeHost host;
    AccountOrder lone;
    // A fill needs an event before it in the history. As the sole event, at index 0, it is not
    // reported as a fill.
    lone.AddEvent(OrderEvent(Day(3), 10.0, 1, ORDER_EVENT_FILL));
    EXPECT_TRUE(lone.GetFillEvent().IsEmpty());
    AccountOrder order = FilledOrder(1, "IBM", true, 50.0, 100, Day(1), Day(2));
    // The order itself is unchanged and has a fill on day 2, yet the answer is empty once the book
    // is closed.
    host.CloseBook();
    EXPECT_TRUE(order.GetFillEvent().IsEmpty());
}

TEST(AccountOrder, CancelledOrderHidesLaterEvents)
{
    AccountOrder order = MakeOrder(1, "IBM", ORDER_LMT, true, 10.0, 1, Day(3));
    order.AddEvent(OrderEvent(Day(6), 11.0, 1, ORDER_EVENT_PLACEMENT));
    order.SetCancelled(true);
    order.SetCancelDate(Day(5));
    // The price of 11 dates from day 6, after the cancellation on day 5, so day 8 still sees the
    // 10 of day 3. Day 1 lies before the first event and gets that first event too.
    EXPECT_DOUBLE_EQ(order.GetEventAt(Day(8)).GetPrice(), 10.0);
    EXPECT_DOUBLE_EQ(order.GetEventAt(Day(1)).GetPrice(), 10.0);
}

TEST(AccountOrder, LinkedOrdersNestAndCopyDeeply)
{
    FakeHost host;
    AccountOrder inner = MakeOrder(3, "IBM", ORDER_STP, false, 9.0, 5, Day(4));
    AccountOrder middle = MakeOrder(2, "IBM", ORDER_LMT, false, 12.0, 5, Day(3));
    middle.SetLinkedOrder(inner);
    AccountOrder outer = MakeOrder(1, "IBM", ORDER_MKT, true, 10.0, 5, Day(2));
    outer.SetLinkedOrder(middle);
    // The copy is taken before the original's linked order is changed. Its note stays empty, which
    // shows that the two don't share the linked order.
    AccountOrder copy = outer;
    outer.GetLinkedOrder()->SetNote("changed");
    EXPECT_EQ(copy.GetLinkedOrder()->GetNote(), "");

    const AccountOrder back = Load(Store(copy, kBookVersionCurrent), kBookVersionCurrent);
    ASSERT_TRUE(back.HasLinkedOrder());
    EXPECT_EQ(back.GetLinkedOrder()->GetId(), 2);
    EXPECT_EQ(back.GetLinkedOrder()->GetParentId(), 1);
    ASSERT_TRUE(back.GetLinkedOrder()->HasLinkedOrder());
    EXPECT_EQ(back.GetLinkedOrder()->GetLinkedOrder()->GetId(), 3);
    EXPECT_EQ(back.GetLinkedOrder()->GetLinkedOrder()->GetParentId(), 2);
    // Storing the loaded order again must give the same bytes, which also covers stored fields
    // that have no check of their own here.
    EXPECT_EQ(Store(back, kBookVersionCurrent), Store(copy, kBookVersionCurrent));
}

TEST(AccountOrder, LoadedOrderIsConfirmedLocalAndUnselected)
{
    FakeHost host;
    AccountOrder order = MakeOrder(7, "IBM", ORDER_LMT, false, 10.0, 3, Day(2));
    // These four states are set to the opposite of what is expected after loading, so the checks
    // can't pass by values simply carried over. At version 38 a loaded order comes back confirmed,
    // GTC, local and unselected.
    order.SetUnconfirmed(true);
    order.SetSelected(true);
    order.SetGTC(false);
    order.SetLocal(false);
    const AccountOrder back = Load(Store(order, 38), 38);
    EXPECT_FALSE(back.IsUnconfirmed());
    EXPECT_TRUE(back.IsGTC());
    EXPECT_TRUE(back.IsLocal());
    EXPECT_FALSE(back.IsSelected());
    EXPECT_FALSE(back.IsCancelled());
    EXPECT_EQ(back.GetPart(), -1);
}

TEST(AccountOrder, CancellationAndDayOrderSurviveASave)
{
    FakeHost host;
    AccountOrder order = MakeOrder(7, "IBM", ORDER_LMT, false, 10.0, 3, Day(2));
    order.SetGTC(false);
    order.SetCancelled(true);
    // The hour of 15 differs from Day's default of 10, so a cancel date that lost its time of day
    // would fail the comparison.
    order.SetCancelDate(Day(4, 15));
    const AccountOrder back = Load(Store(order, kBookVersionOrderState), kBookVersionOrderState);
    EXPECT_FALSE(back.IsGTC());
    EXPECT_TRUE(back.IsCancelled());
    EXPECT_EQ(back.GetCancelDate(), Day(4, 15));
}

// The order's font face is stored as every text of the book: "Café" in
// Windows-1252 (43 61 66 E9), read back as the same face.
TEST(AccountOrder, FaceNameIsStoredOneBytePerCharacter)
{
    FakeHost host;
    AccountOrder order = MakeOrder(7, "IBM", ORDER_LMT, false, 10.0, 3, Day(2));
    std::memset(order.style.font.lfFaceName, 0, LF_FACESIZE);
    // The face is held as UTF-8, where the last letter takes two bytes. The five bytes copied
    // include no terminator; the zeros set just before supply it.
    std::memcpy(order.style.font.lfFaceName, "Caf\xC3\xA9", 5);
    const std::vector<std::uint8_t> bytes = Store(order, kBookVersionOrderState);
    std::vector<std::uint8_t> field{0x43, 0x61, 0x66, 0xE9};
    field.resize(LF_FACESIZE, 0);
    // The search looks for the name together with its zero padding up to LF_FACESIZE, wherever the
    // field lies in the record.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), field.begin(), field.end()), bytes.end());
    const AccountOrder back = Load(bytes, kBookVersionOrderState);
    EXPECT_STREQ(back.style.font.lfFaceName, "Caf\xE9");
}

TEST(AccountOrder, ForexTermsApplyOnlyInForexMode)
{
    FakeHost host;
    AccountOrder order = MakeOrder(7, "EURUSD", ORDER_LMT, true, 1.1, 1, Day(2));
    order.SetForexTerms(10000, 200);
    // The same bytes are loaded under both modes: the mode at loading time decides whether the
    // stored terms are taken up.
    const auto bytes = Store(order, 38);
    host.mode = 1;
    EXPECT_TRUE(Load(bytes, 38).HasForexTerms());
    EXPECT_EQ(Load(bytes, 38).GetLeverage(), 200);
    host.mode = 0;
    EXPECT_FALSE(Load(bytes, 38).HasForexTerms());
}

TEST(AccountOrder, OldStyleByteBecomesFlags)
{
    FakeHost host;
    // A version-20 order: no style flags word, one byte instead.
    for (const auto& [byte, flags] : std::vector<std::pair<std::uint8_t, std::uint32_t>>{{0, 0x1E}, {1, 0x1F}}) {
        std::vector<std::uint8_t> bytes;
        CArchive ar(bytes, CArchive::store);
        // The order and width of these writes are the version-20 layout. The explicit 32-bit types
        // matter, since one value of another size would shift what follows and Load would misread
        // the rest.
        ar << std::int32_t{5};
        ar.WriteString("IBM");
        ar << std::int32_t{ORDER_LMT} << true << 0.0;
        ar.WriteString("");
        ar << false << std::int32_t{0};           // unconfirmed, no events
        ar << false;                              // forex terms
        ar << false << std::int32_t{1} << 0.0;    // trailing
        ar << byte;                               // style byte
        stored::WriteLogFont(ar, LOGFONT{});
        stored::WriteLogPen(ar, LOGPEN{});
        ar << std::uint32_t{0} << std::uint32_t{0} << std::uint32_t{0} << false;
        // The old byte lands in the lowest bit and the next four bits are switched on regardless:
        // 0 gives 0x1E and 1 gives 0x1F.
        EXPECT_EQ(Load(bytes, 20).style.flags, flags);
    }
}

TEST(AccountOrder, VeryOldOrderRebuildsItsFill)
{
    FakeHost host;
    std::vector<std::uint8_t> bytes;
    CArchive ar(bytes, CArchive::store);
    ar << std::int32_t{5};
    ar.WriteString("IBM");
    // In version 4 the quantity, 300, stands in the order's head; the event below has just a date
    // and a price.
    ar << std::int32_t{ORDER_MKT} << true << std::int32_t{300} << 9.95;
    ar.WriteString("");
    ar << false << std::int32_t{1};
    stored::WriteDate(ar, Day(2));
    ar << 10.0;
    // The fill is a flag with its own date and price after the event list. Loading appends it as a
    // second event, so one stored event gives a count of 2, and event 0 takes the 300 from the
    // head.
    ar << true;  // filled
    stored::WriteDate(ar, Day(3));
    ar << 10.5;
    ar << std::uint8_t{1};
    stored::WriteLogFont(ar, LOGFONT{});
    stored::WriteLogPen(ar, LOGPEN{});
    ar << std::uint32_t{0} << std::uint32_t{0} << std::uint32_t{0} << false;
    const AccountOrder back = Load(bytes, 4);
    ASSERT_EQ(back.GetEventCount(), 2);
    EXPECT_EQ(back.GetEvent(0).GetKind(), ORDER_EVENT_NONE);
    EXPECT_EQ(back.GetEvent(0).GetQuantity(), 300);
    EXPECT_TRUE(back.GetEvent(1).IsFill());
    EXPECT_DOUBLE_EQ(back.GetEvent(1).GetPrice(), 10.5);
}

TEST(AccountOrder, DeepLinkNestingIsRefused)
{
    FakeHost host;
    AccountOrder order = MakeOrder(1, "IBM", ORDER_MKT, true, 10.0, 1, Day(2));
    // Each pass wraps the chain so far in a new order, giving 21 orders nested 20 links deep. The
    // exception comes while storing, so such a chain is stopped before it can become a book.
    for (int depth = 0; depth < 20; ++depth) {
        AccountOrder outer = MakeOrder(depth + 2, "IBM", ORDER_MKT, true, 10.0, 1, Day(2));
        outer.SetLinkedOrder(order);
        order = outer;
    }
    std::vector<std::uint8_t> bytes;
    CArchive ar(bytes, CArchive::store);
    EXPECT_THROW(order.Serialize(ar, 38), CArchiveException);
}

struct LegacyCase {
    std::string stored;
    std::string expected;
};

TEST(LegacySymbols, OldFormsTurnIntoCurrentOnes)
{
    // Exchange letters are translated, not copied: -F becomes .PA, while .F comes from -R. SPX
    // ends as ^GSPC with or without its caret, and a symbol matching no old form stays as it is.
    const std::vector<LegacyCase> cases = {
        {"SPX", "^GSPC"},   {"NTM.X", "^NTM"},   {"ABC-U", "ABC.AS"}, {"BCE-T", "BCE.TO"}, {"VOD-L", "VOD.L"},
        {"XY", "XY"},       {"DJI", "^DJI"},     {"COMPX", "^IXIC"},  {"ABC-F", "ABC.PA"}, {"ABC-R", "ABC.F"},
        {"BRK'B", "BRK-B"}, {"^SPX", "^GSPC"},   {"IBM", "IBM"},
    };
    for (const LegacyCase& c : cases)
        EXPECT_EQ(ConvertLegacySymbol(c.stored, nullptr), c.expected) << c.stored;
}

TEST(LegacySymbols, ChartsOfTheBookMatchFirst)
{
    FakeHost host;
    host.AddChart("XYZ");
    // With a chart named XYZ the caret is dropped to match it; with no such chart ^NDX keeps its
    // caret.
    EXPECT_EQ(ConvertLegacySymbol("^XYZ", &host), "XYZ");
    FakeHost other;
    EXPECT_EQ(ConvertLegacySymbol("^NDX", &other), "^NDX");
}

TEST(LegacySymbols, OnlyStocksBooksBeforeVersion37Convert)
{
    FakeHost host;
    const AccountOrder order = MakeOrder(1, "SPX", ORDER_MKT, true, 10.0, 1, Day(2));
    const auto bytes = Store(order, 36);
    EXPECT_EQ(Load(bytes, 36).GetSymbol(), "^GSPC");
    EXPECT_EQ(Load(Store(order, 37), 37).GetSymbol(), "SPX");
    host.mode = 1;
    // These version-36 bytes gave ^GSPC above, so they hold the symbol as typed: conversion
    // happens on loading, and mode 1 skips it.
    EXPECT_EQ(Load(bytes, 36).GetSymbol(), "SPX");
}

TEST(OrderDisplayStyle, FactoryValues)
{
    OrderDisplayStyle style;
    style.SetDefaults();
    EXPECT_EQ(style.flags, 0x5Fu);
    EXPECT_EQ(style.font.lfHeight, 100);
    EXPECT_EQ(style.font.lfWeight, 700);
    EXPECT_STREQ(style.font.lfFaceName, "Arial");
    // A Windows color keeps red in the lowest byte: 0x00CC3299 is red 0x99, green 0x32, blue 0xCC,
    // and 0x000000FF below is pure red.
    EXPECT_EQ(style.outlinePen.lopnColor, 0x00CC3299u);
    EXPECT_EQ(style.outlinePen.lopnWidth.x, 1);
    EXPECT_EQ(style.fontColor, 0x00FFFFFFu);
    EXPECT_EQ(style.filledColor, 0x000000FFu);
    EXPECT_EQ(style.notFilledColor, 0u);
}

TEST(OrderEnums, ShortNamesAndSources)
{
    EXPECT_STREQ(GetOrderTypeShortName(ORDER_STP), "STP");
    EXPECT_STREQ(GetOrderTypeShortName(6), "");
    EXPECT_STREQ(GetOrderSourceText(ORDER_SOURCE_BROKER_OCO_STP), "FXCM OCO STP");
    EXPECT_STREQ(GetOrderSourceText(9), "-UNKNOWN-");
    AccountOrder order;
    // The source follows from the order's state: a new order counts as unconfirmed, and clearing
    // that flag alone makes it local.
    EXPECT_EQ(order.GetSource(), ORDER_SOURCE_UNCONFIRMED);
    order.SetUnconfirmed(false);
    EXPECT_EQ(order.GetSource(), ORDER_SOURCE_LOCAL);
}

TEST(OrderDisplayStyle, LoadSaveAndReset)
{
    // Must exist before the first style is built, because the constructor already reads the
    // preferences.
    qrn::test::SettingsFolder settings;
    EXPECT_EQ(OrderDisplayStyle().flags, 0x5Fu);

    bool off = false;
    SetPrefBool(off, "BOOL_SHOW_ORDER_TEXT");
    // A missing key takes the answer of the key read before it.
    EXPECT_EQ(OrderDisplayStyle().flags, 0x40u);

    OrderDisplayStyle saved;
    saved.flags = 0x40 | ORDER_STYLE_PRICE;
    saved.fontColor = 0x00123456;
    saved.Save();
    OrderDisplayStyle loaded;
    EXPECT_EQ(loaded.flags, 0x40u | ORDER_STYLE_PRICE);
    EXPECT_EQ(loaded.fontColor, 0x00123456u);
    // Reset(false) returns to the factory values despite the saved ones; Reset(true) goes back to
    // what was saved.
    loaded.Reset(false);
    EXPECT_EQ(loaded.flags, 0x5Fu);
    EXPECT_EQ(loaded.fontColor, 0x00FFFFFFu);
    loaded.Reset(true);
    EXPECT_EQ(loaded.fontColor, 0x00123456u);

    // The price flag is still stored as on from the save above, so this save has to write the off
    // state over it.
    saved.flags = 0x40;
    saved.Save();
    EXPECT_EQ(OrderDisplayStyle().flags, 0x40u);
}
