// The Windows notification behaviour the pages rely on, mapped onto Qt once.
#include "prefs/adapt/FieldText.h"
#include "platform/framework/UserNumbers.h"
#include "prefs/adapt/Notify.h"
#include "prefs/adapt/TrackBar.h"
#include "prefs/adapt/UpDownBuddy.h"
#include "prefs/adapt/Win32TriStateCheck.h"
#include "tests/prefs/PrefsTestSupport.h"

#include <QCheckBox>

#include <climits>

namespace prefs {
namespace {

using qrn::test::Choose;
using qrn::test::DragTo;

// The text is set by code rather than typed, and the handler must still run once.
TEST(Notify, EditChangeRunsForTheProgramsTextToo)
{
    QLineEdit edit;
    int changes = 0;
    OnEditChange(&edit, [&] { ++changes; });
    edit.setText("12");
    EXPECT_EQ(changes, 1);
}

TEST(Notify, ListSelectionRunsOnlyForTheUsersChoice)
{
    QComboBox combo;
    combo.addItems({"a", "b", "c"});
    int changes = 0;
    // -1 is no item's index, so a handler that never ran cannot pass for a choice.
    int seen = -1;
    OnSelChange(&combo, [&] {
        ++changes;
        seen = combo.currentIndex();
    });
    combo.setCurrentIndex(1);
    EXPECT_EQ(changes, 0);
    Choose(&combo, 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(seen, 2);
}

TEST(Notify, ButtonClickRunsOnlyForTheUsersClick)
{
    QCheckBox box;
    int clicks = 0;
    OnClicked(&box, [&] { ++clicks; });
    // Sets the state without a click. The click below therefore starts from checked and ends
    // unchecked.
    box.setChecked(true);
    EXPECT_EQ(clicks, 0);
    box.click();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(box.isChecked());  // an automatic box toggles before the click reaches the page
}

// The states use Win32 numbers, 1 for checked and 2 for indeterminate. Qt's enum has these two the
// other way round, so a plain cast would mix them up.
TEST(Win32TriStateCheck, ClicksCycleCheckedIndeterminateUnchecked)
{
    Win32TriStateCheck box;
    std::vector<int> states;
    OnClicked(&box, [&] { states.push_back(box.Win32State()); });
    box.click();
    box.click();
    box.click();
    EXPECT_EQ(states, (std::vector<int>{1, 2, 0}));
    box.SetWin32State(2);
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
    // Still three entries: setting the state from code did not count as a click.
    EXPECT_EQ(states.size(), 3u);
}

TEST(TrackBar, ProgramPositionIsSilentUserMoveScrolls)
{
    TrackBar bar;
    bar.SetRange(0, 100);
    std::vector<int> scrolled;
    QObject::connect(&bar, &TrackBar::scrolled, [&](int position) { scrolled.push_back(position); });
    bar.SetPosition(40);
    EXPECT_TRUE(scrolled.empty());
    EXPECT_EQ(bar.Position(), 40);
    DragTo(&bar, 60);
    // The 40 set by code is absent; the drag to 60 is the sole entry.
    EXPECT_EQ(scrolled, (std::vector<int>{60}));
}

TEST(UpDownBuddy, StepsWriteTheBuddyWhichNotifies)
{
    QLineEdit edit;
    edit.setText("999");
    // The spin starts from the edit's text: 999 goes up to 1000, is held there by the range of 1
    // to 1000, then goes down to 999. That makes two texts for three steps.
    UpDownBuddy spin(&edit, 1, 1000);
    std::vector<QString> texts;
    OnEditChange(&edit, [&] { texts.push_back(edit.text()); });
    spin.StepUp();
    spin.StepUp();  // held at the maximum: no change, no notification
    spin.StepDown();
    EXPECT_EQ(texts, (std::vector<QString>{"1000", "999"}));
}

struct IntCase {
    const char* text;
    int value;
};

TEST(FieldText, LeadingIntegers)
{
    // Leading blanks and a sign are accepted and reading stops at the first other character. Text
    // without leading digits gives 0, and a number too large for an int is held at the nearer
    // limit.
    const IntCase cases[] = {{"12abc", 12}, {"", 0}, {"abc", 0}, {"  -5", -5}, {"+7x", 7},
                             {"0", 0},      {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
    for (const IntCase& c : cases)
        EXPECT_EQ(LeadingInt(c.text), c.value) << c.text;
}

TEST(FieldText, LeadingRealsAndTheirText)
{
    EXPECT_DOUBLE_EQ(LeadingReal("2.5x"), 2.5);
    EXPECT_DOUBLE_EQ(LeadingReal(" 1e2"), 100.0);
    // Neither a spelled infinity nor an overflowing exponent may yield an infinite value; both
    // read as 0, like text without digits.
    EXPECT_DOUBLE_EQ(LeadingReal("inf"), 0.0);
    EXPECT_DOUBLE_EQ(LeadingReal("1e999"), 0.0);
    EXPECT_DOUBLE_EQ(LeadingReal("."), 0.0);
    // Six decimals are kept, trailing zeros included, before the text takes the user's number
    // form.
    EXPECT_EQ(RealText(2.5), qrn::ToUserDecimal("2.500000"));
}

struct FontCase {
    int tenths;
    const char* text;
};

TEST(FieldText, FontSizesBothWays)
{
    // A whole size loses its decimal part: 85 tenths show as "8.5", but 80 as "8".
    const FontCase shown[] = {{85, "8.5"}, {80, "8"}, {120, "12"}, {127, "12.7"}, {0, "0"}};
    for (const FontCase& c : shown)
        EXPECT_EQ(FontSizeText(c.tenths), qrn::ToUserDecimal(c.text));
    // Reading cuts off instead of rounding: 12.75 is 127.5 tenths and gives 127. A size beyond the
    // int range is held at INT_MAX.
    const FontCase read[] = {{127, "12.75"}, {120, "12"}, {10, "1"}, {0, "abc"}, {-80, "-8"}, {INT_MAX, "1e300"}};
    for (const FontCase& c : read)
        EXPECT_EQ(FontHeightFromText(c.text), c.tenths) << c.text;
}

} // namespace
} // namespace prefs
