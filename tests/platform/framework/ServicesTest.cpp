/*
 * Exercises the replaceable platform services and the free functions that reach them. Many of the
 * tests build a scripted, recording or manual implementation, install it with ScopedService, call
 * it through Services or a free function, and check what it answered or recorded. The
 * implementation is declared before its ScopedService, so it is destroyed later and outlives the
 * installation. The other tests call parsing, text conversion and string lookup directly, with
 * nothing installed.
 */
#include "platform/framework/Clock.h"
#include "platform/framework/DisplayMetrics.h"
#include "platform/framework/FileDialogService.h"
#include "platform/framework/HelpService.h"
#include "platform/framework/KeyboardState.h"
#include "platform/framework/Services.h"
#include "platform/framework/SoundService.h"
#include "platform/framework/StringTable.h"
#include "platform/framework/TextCodec.h"
#include "platform/framework/UrlOpener.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(FileDialogService, FilterTextSplitsIntoLabelsAndPatterns)
{
    // Labels and patterns alternate between single bars, and a double bar ends the text. The six
    // parts here make three filters, and the semicolon splits the second one's patterns in two.
    const auto filters = ParseFileFilter("Books (*.qrn)|*.qrn|Pictures|*.png;*.jpg|All Files (*.*)|*.*||");
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0].label, "Books (*.qrn)");
    EXPECT_EQ(filters[0].patterns, std::vector<std::string>{"*.qrn"});
    EXPECT_EQ(filters[1].patterns, (std::vector<std::string>{"*.png", "*.jpg"}));
    EXPECT_EQ(filters[2].patterns, std::vector<std::string>{"*.*"});
    EXPECT_TRUE(ParseFileFilter("").empty());
    // A label with no pattern part after it gives no filter at all, not one with an empty pattern
    // list.
    EXPECT_EQ(ParseFileFilter("Only a label").size(), 0u);
}

TEST(FileDialogService, DefaultExtensionIsAddedOnlyWhenMissing)
{
    EXPECT_EQ(ApplyDefaultExtension("/books/mine", "qrn"), "/books/mine.qrn");
    EXPECT_EQ(ApplyDefaultExtension("/books/mine.qrn", "qrn"), "/books/mine.qrn");
    // The dot in books.d belongs to the folder, so the file still has no extension and gets one.
    // An extension of the file's own, such as .bak below, is kept even when it is not the default.
    EXPECT_EQ(ApplyDefaultExtension("/books.d/mine", "qrn"), "/books.d/mine.qrn");
    EXPECT_EQ(ApplyDefaultExtension("/books/mine.bak", "qrn"), "/books/mine.bak");
    EXPECT_EQ(ApplyDefaultExtension("/books/mine", ""), "/books/mine");
}

TEST(FileDialogService, ScriptedDialogAnswersAndRecords)
{
    ScriptedFileDialog dialog;
    // One answer is queued for two calls: the first call uses it up and the second reads as a
    // cancelled dialog. Both requests are recorded, the cancelled one included.
    dialog.Answer("/tmp/a.qrn");
    ScopedService installed(dialog);
    FileDialogRequest request;
    request.save = true;
    request.title = "Save Book";
    EXPECT_EQ(Services::FileDialog().Choose(request), std::string("/tmp/a.qrn"));
    EXPECT_FALSE(Services::FileDialog().Choose(request).has_value()); // cancelled
    ASSERT_EQ(dialog.Requests().size(), 2u);
    EXPECT_EQ(dialog.Requests()[0].title, "Save Book");
}

TEST(UrlOpener, OnlyWebMailAndFileAddressesOpen)
{
    EXPECT_TRUE(IsOpenableUrl("https://example.invalid/node/102"));
    // The scheme is matched without regard to case.
    EXPECT_TRUE(IsOpenableUrl("HTTP://example.invalid"));
    EXPECT_TRUE(IsOpenableUrl("mailto:support@example.invalid"));
    EXPECT_TRUE(IsOpenableUrl("file:///home/user/help/102.html"));
    EXPECT_FALSE(IsOpenableUrl("javascript:alert(1)"));
    EXPECT_FALSE(IsOpenableUrl("/bin/sh -c reboot"));
    // An allowed scheme is not enough: a line break inside the address refuses it, and so does
    // having nothing after the scheme, as in the next line.
    EXPECT_FALSE(IsOpenableUrl("https://example.invalid/\nsecond"));
    EXPECT_FALSE(IsOpenableUrl("http:"));
    RecordingUrlOpener urls;
    ScopedService installed(urls);
    EXPECT_TRUE(OpenUrlInBrowser("https://example.invalid/a"));
    // A refused address does not reach the opener, so the record below holds just the first one.
    EXPECT_FALSE(OpenUrlInBrowser("smb://server/share"));
    EXPECT_EQ(urls.Urls(), std::vector<std::string>{"https://example.invalid/a"});
}

TEST(HelpService, ContextOpensItsLocalPageOrAResolvedAddress)
{
    qrn::test::TempDir dir;
    // Page 102 is the one page in the folder. Context 103 therefore fails and leaves the opener's
    // record at a single address.
    qrn::test::WriteFileBytes(dir.File("102.html"), "<html></html>");
    RecordingUrlOpener urls;
    ScopedService installed(urls);
    TopicHelp help(dir.Path());
    EXPECT_TRUE(help.ShowContext(102));
    EXPECT_FALSE(help.ShowContext(103)); // no page
    ASSERT_EQ(urls.Urls().size(), 1u);
    EXPECT_EQ(urls.Urls()[0], "file://" + dir.Path() + "/102.html");
    // With a resolver set, context 7 opens an address although it has no local page. A resolver
    // that returns nullopt, as for 0, makes ShowContext fail without opening anything, so the last
    // address recorded is still that of 7.
    help.SetResolver([](DWORD id) -> std::optional<std::string> {
        if (id == 0)
            return std::nullopt;
        return "https://example.invalid/node/" + std::to_string(id);
    });
    EXPECT_TRUE(help.ShowContext(7));
    EXPECT_FALSE(help.ShowContext(0));
    EXPECT_EQ(urls.Urls().back(), "https://example.invalid/node/7");
}

TEST(TextCodec, Utf8IsKeptAndOtherBytesReadAsWindows1252)
{
    EXPECT_EQ(ToQString("Caf\xC3\xA9"), QString::fromUtf8("Café"));
    // E9 followed by a blank is not valid UTF-8, so the bytes are read as Windows-1252, where 80
    // is the euro sign and 96 the en dash.
    EXPECT_EQ(ToQString("Caf\xE9 \x80 \x96"), QString::fromUtf8("Café € –"));
    // Text always leaves as UTF-8: the euro sign becomes three bytes, not the single Windows-1252
    // byte read above.
    EXPECT_EQ(ToStdString(QString::fromUtf8("Café €")), "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_FALSE(IsValidUtf8("\xC3"));         // cut short
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));     // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")); // surrogate
    EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));
}

TEST(KeyboardState, KeyStateBitsAndMouseFlags)
{
    ManualKeyboardState keys;
    ScopedService installed(keys);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    keys.SetDown(VK_SHIFT, true);
    keys.SetDown(VK_LBUTTON, true);
    keys.SetToggled(VK_CAPITAL, true);
    // The result is a signed 16-bit value, so a key that is down, with its high bit set, reads as
    // negative. The toggle state is the low bit, which gives exactly 1 for a Caps Lock that is on
    // but not held.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0); // high bit
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
    // Shift and the left button are combined into one set of flags; the toggled Caps Lock adds
    // nothing to it.
    EXPECT_EQ(CurrentMouseKeyFlags(), MK_SHIFT | MK_LBUTTON);
    keys.SetDown(VK_SHIFT, false);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
}

TEST(DisplayMetrics, StandardDesktopAndOverrides)
{
    DefaultDisplayMetrics display;
    ScopedService installed(display);
    EXPECT_EQ(ScreenLogPixels(), 96);
    EXPECT_EQ(SystemColor(COLOR_BTNFACE), RGB(240, 240, 240));
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    // These overrides are made on the object after it was installed, and the free functions show
    // them without installing it again.
    display.SetDpi(120);
    display.SetSysColor(COLOR_WINDOW, RGB(1, 2, 3));
    display.SetSystemMetric(SM_CXVIRTUALSCREEN, 3840);
    EXPECT_EQ(ScreenLogPixels(true), 120);
    EXPECT_EQ(SystemColor(COLOR_WINDOW), RGB(1, 2, 3));
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3840);
}

TEST(StringTable, StringsByNumber)
{
    StringTable::Add(1554, "You must first confirm or delete order the unconfirmed order.");
    EXPECT_EQ(LoadString(1554), "You must first confirm or delete order the unconfirmed order.");
    EXPECT_TRUE(StringTable::Has(1554));
    // An unknown number gives an empty string, while the resource lookups below report a missing
    // resource with an empty optional.
    EXPECT_EQ(LoadString(999999), "");
    EXPECT_FALSE(FindResourcePath("bitmap", 999999).has_value());
    EXPECT_FALSE(LoadResourceBytes("../etc", 1).has_value());
}

TEST(Clock, ManualClockAndServerClock)
{
    ManualClock clock(IClock::TimePoint(1000s));
    ScopedService installed(clock);
    EXPECT_EQ(Services::Clock().Now(), IClock::TimePoint(1000s));
    EXPECT_EQ(Services::Clock().ServerNow(), IClock::TimePoint(1000s)); // follows Now until set
    // Now moves from 1000 s to 1060 s, but a server time that has been set stays at its own 5000
    // s. Clearing it makes ServerNow follow Now again, which gives 1060 s and not the 1000 s of
    // the start.
    clock.Advance(60s);
    Services::Clock().SetServerNow(IClock::TimePoint(5000s));
    EXPECT_EQ(Services::Clock().Now(), IClock::TimePoint(1060s));
    EXPECT_EQ(Services::Clock().ServerNow(), IClock::TimePoint(5000s));
    Services::Clock().ClearServerNow();
    EXPECT_EQ(Services::Clock().ServerNow(), IClock::TimePoint(1060s));
}

TEST(SoundService, RecordingSoundKeepsWhatWouldPlay)
{
    RecordingSound sound;
    ScopedService installed(sound);
    PlaySoundEvent("QRNKV_MarketBuySignal");
    MessageBeep(0x40);
    Services::Sound().PlayResource(1440);
    // Events holds the named event alone, whereas Sounds lists all three calls in order, so index
    // 1 is the beep and index 2 the resource.
    EXPECT_EQ(sound.Events(), std::vector<std::string>{"QRNKV_MarketBuySignal"});
    ASSERT_EQ(sound.Sounds().size(), 3u);
    EXPECT_EQ(sound.Sounds()[1].id, 0x40u);
    EXPECT_EQ(sound.Sounds()[2].id, 1440u);
}
