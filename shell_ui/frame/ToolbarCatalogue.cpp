/*
 * Holds the fixed tables behind the toolbars and the functions that look up, filter, store and
 * read layouts made of command numbers. kCatalogue decides which commands exist and in which mode;
 * ToolbarCatalogue, FindToolbarButton and, through it, ValidateToolbarButtons apply the same
 * forexOnly rule. A default layout is the bar's full list passed through that validation. Parsing
 * checks only the form of a stored text, so a caller still has to drop commands that the catalogue
 * lacks.
 */
#include "shell_ui/frame/ToolbarCatalogue.h"

#include "shell_ui/frame/FrameIds.h"

#include <algorithm>
#include <charconv>

namespace {

// Each row holds image, command, name and forexOnly. Commands must be unique, since the lookup
// stops at the first match, and must lie between 1 and 0xFFFF: 0 is the separator and
// ParseToolbarButtons refuses larger numbers. Names need not be unique; "Stop" stands for both
// 32882 and 1308. The order here is the order ToolbarCatalogue returns.
constexpr ToolbarButton kCatalogue[] = {
    {0, 57600, "New", false},
    {1, 57601, "Open", false},
    {2, 57603, "Save", false},
    {3, 57607, "Print", false},
    {5, 32833, "Pointer", false},
    {34, 32862, "Magnify", false},
    {6, 32834, "Directional Movement", false},
    {7, 32835, "Crosshair", false},
    {8, 32836, "Line", false},
    {26, 32857, "Arrow", false},
    {9, 32837, "Multi Line", false},
    {22, 32853, "Arc", false},
    {21, 32852, "Day Calculator", false},
    {10, 32838, "123 / ABC", false},
    {11, 32839, "Head & Shoulders", false},
    {18, 32846, "Dart", false},
    {15, 32843, "Wedge", false},
    {16, 32844, "Trend Fan", false},
    {14, 32842, "Trend Channel", false},
    {12, 32840, "Horizontal Channel", false},
    {13, 32841, "N% Ruler", false},
    {27, 32858, "Flag", false},
    {28, 32859, "Text", false},
    {29, 32860, "Box", false},
    {30, 32861, "Circle", false},
    {23, 32854, "Dollar Calculator", false},
    {24, 32855, "Risk vs. Reward", false},
    {17, 32845, "Elliott Wave", false},
    {19, 32847, "Gann Fan", false},
    {31, 32848, "Andrews Pitchfork", false},
    {32, 32849, "Fibonacci Ruler", false},
    {33, 32850, "Fibonacci Arc", false},
    {20, 32851, "Fibonacci Time Zones", false},
    {25, 32856, "Place Order", false},
    {60, 32881, "Autofollow", false},
    {48, 32875, "Play to date", false},
    {35, 32876, "Beginning", false},
    {36, 32877, "Jump Back", false},
    {37, 32878, "Step Back", false},
    {38, 32879, "Rewind", false},
    {39, 32880, "Reverse Play", false},
    {41, 32882, "Stop", false},
    {42, 32883, "Play", false},
    {43, 32884, "Fast Forward", false},
    {44, 32885, "Step Forward", false},
    {45, 32886, "Jump Forward", false},
    {46, 32887, "Play to End", false},
    {47, 32888, "Center Chart", false},
    {49, 32894, "Daily Chart", false},
    {50, 32895, "Weekly Chart", false},
    {51, 32896, "Monthly Chart", false},
    {52, 32889, "1st Intra Chart", true},
    {53, 32890, "2nd Intra Chart", true},
    {54, 32891, "3rd Intra Chart", true},
    {55, 32892, "4th Intra Chart", true},
    {56, 32893, "5th Intra Chart", true},
    {58, 34059, "Screen Capture", false},
    {61, 1306, "Back", false},
    {62, 1307, "Next", false},
    {63, 1308, "Stop", false},
    {64, 1309, "Refresh", false},
    {65, 1310, "Home", false},
    {66, 1511, "Web/Chart view", false},
};

// The pictures of the image indices. The playback and web buttons show the
// usual media and browser signs; a drawing tool shows the figure it draws.
// The Web/Chart button shows where a click leads: the charts while the web
// window is shown (66), the web while the charts are (67).
constexpr struct {
    // The index is searched for and is not a position in the table: numbers such as 4, 40 and 57
    // are missing.
    int image;
    const char* name;
} kImageNames[] = {
    {0, "toolbar/new"},           {1, "toolbar/open"},          {2, "toolbar/save"},
    {3, "toolbar/print"},         {5, "toolbar/pointer"},       {6, "toolbar/pan"},
    {7, "toolbar/crosshair"},     {8, "toolbar/line"},          {9, "toolbar/multiline"},
    {10, "toolbar/onetwothree"},  {11, "toolbar/headshoulders"}, {12, "toolbar/hchannel"},
    {13, "toolbar/percentruler"}, {14, "toolbar/trendchannel"}, {15, "toolbar/wedge"},
    {16, "toolbar/trendfan"},     {17, "toolbar/elliott"},      {18, "toolbar/dart"},
    {19, "toolbar/gannfan"},      {20, "toolbar/fibtimezones"}, {21, "toolbar/daycalc"},
    {22, "toolbar/arc"},          {23, "toolbar/dollarcalc"},   {24, "toolbar/riskreward"},
    {25, "toolbar/placeorder"},   {26, "toolbar/arrow"},        {27, "toolbar/flag"},
    {28, "toolbar/text"},         {29, "toolbar/box"},          {30, "toolbar/circle"},
    {31, "toolbar/pitchfork"},    {32, "toolbar/fibruler"},     {33, "toolbar/fibarc"},
    {34, "toolbar/magnify"},      {35, "toolbar/beginning"},    {36, "toolbar/jumpback"},
    {37, "toolbar/stepback"},     {38, "toolbar/rewind"},       {39, "toolbar/reverseplay"},
    {41, "toolbar/stop"},         {42, "toolbar/play"},         {43, "toolbar/fastforward"},
    {44, "toolbar/stepforward"},  {45, "toolbar/jumpforward"},  {46, "toolbar/playtoend"},
    {47, "toolbar/centerchart"},  {48, "toolbar/playtodate"},   {49, "toolbar/daily"},
    {50, "toolbar/weekly"},       {51, "toolbar/monthly"},      {52, "toolbar/intraday1"},
    {53, "toolbar/intraday2"},    {54, "toolbar/intraday3"},    {55, "toolbar/intraday4"},
    {56, "toolbar/intraday5"},    {58, "toolbar/screencapture"}, {59, "toolbar/autofollow-off"},
    {60, "toolbar/autofollow"},   {61, "toolbar/back"},         {62, "toolbar/next"},
    {63, "toolbar/webstop"},      {64, "toolbar/refresh"},      {65, "toolbar/home"},
    {66, "toolbar/chartview"},    {67, "toolbar/webview"},
};

// Keeps the separators visible among the five-digit commands below.
constexpr UINT S = kToolbarSeparator;

// The lists are static, so the returned reference stays valid, also the empty one for an unknown
// id. They hold the forex-only commands too, which DefaultToolbarLayout filters out, and a command
// missing from kCatalogue would vanish there without notice. Not every catalogue command has a
// default place: 32858 and 32862 are in none of the lists.
const std::vector<UINT>& FullLayout(UINT barId)
{
    static const std::vector<UINT> first{57600, 57601, 57603, 57607, S,     32833, 32834, 32835, 32836,
                                         32837, 32853, 32852, 32838, 32839, 32846, 32843, 32844, 32842,
                                         32840, 32841, 32857, 32859, 32860, 32861, 32854, 32855};
    static const std::vector<UINT> second{32856, 32881, 32875, S,     32876, 32877, 32878, 32879, 32880, 32882,
                                          32883, 32884, 32885, 32886, 32887, S,     32888, S,     32894, 32895,
                                          32896, 32889, 32890, 32891, 32892, 32893, S,     34059};
    static const std::vector<UINT> third{32845, 32847, 32848, 32849, 32850, 32851};
    static const std::vector<UINT> fourth{1306, 1307, 1308, 1309, 1310, 1511};
    static const std::vector<UINT> none;
    switch (barId) {
    case frame::ID_TOOLBAR_1: return first;
    case frame::ID_TOOLBAR_2: return second;
    case frame::ID_TOOLBAR_3: return third;
    case frame::ID_TOOLBAR_4: return fourth;
    default: return none;
    }
}

} // namespace

std::vector<ToolbarButton> ToolbarCatalogue(int appMode)
{
    std::vector<ToolbarButton> buttons;
    // Mode 0 leaves out the forex-only rows; any other number is treated as the forex mode.
    for (const ToolbarButton& button : kCatalogue)
        if (!button.forexOnly || appMode != 0)
            buttons.push_back(button);
    return buttons;
}

const ToolbarButton* FindToolbarButton(UINT command, int appMode)
{
    for (const ToolbarButton& button : kCatalogue)
        if (button.command == command)
            return !button.forexOnly || appMode != 0 ? &button : nullptr;
    return nullptr;
}

std::vector<UINT> DefaultToolbarLayout(UINT barId, int appMode)
{
    return ValidateToolbarButtons(FullLayout(barId), appMode);
}

std::vector<UINT> ValidateToolbarButtons(const std::vector<UINT>& buttons, int appMode)
{
    std::vector<UINT> kept;
    // Separators and duplicates pass through untouched. In mode 0 the list 32896, 32889, 0, 34059
    // becomes 32896, 0, 34059.
    for (UINT command : buttons)
        if (command == kToolbarSeparator || FindToolbarButton(command, appMode))
            kept.push_back(command);
    return kept;
}

int ToolbarImageSize(int dpiX)
{
    // Scales 20 pixels at 96 dots per inch and adds a half so that the comparisons below round to
    // the nearest pixel. 112 gives 23.83 and stays at 20, while 113 gives 24.04 and takes 24; 120
    // gives 25.5 and also takes 24, 144 gives 30.5 and takes 30.
    const double x = 20.0 * (dpiX / 96.0) + 0.5;
    // The tests must run from the largest size down, as a large x would pass the smaller ones too.
    // Everything below 24 ends at 20, however low the resolution.
    if (x >= 40)
        return 40;
    if (x >= 30)
        return 30;
    if (x >= 24)
        return 24;
    return 20;
}

const char* ToolbarImageName(int image)
{
    for (const auto& entry : kImageNames)
        if (entry.image == image)
            return entry.name;
    return nullptr;
}

std::string FormatToolbarButtons(const std::vector<UINT>& buttons)
{
    std::string text;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The comma goes before each number but the first, because the parser refuses a trailing
        // one. An empty list gives an empty text.
        if (i)
            text += ',';
        text += std::to_string(buttons[i]);
    }
    return text;
}

bool ParseToolbarButtons(const std::string& text, std::vector<UINT>& buttons)
{
    constexpr std::size_t kMostButtons = 256;
    // Numbers are collected here first, so a failure halfway leaves the caller's list alone.
    std::vector<UINT> parsed;
    const char* at = text.data();
    const char* end = at + text.size();
    // An empty text skips the loop and succeeds with an empty list.
    while (at < end) {
        UINT value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        // from_chars skips no blanks and takes no sign for an unsigned type, so " 5", "-1" and the
        // gap in "1,,2" all fail, as does a number too large for UINT. The count is tested before
        // the push, so the 257th number is refused.
        if (error != std::errc() || value > 0xFFFF || parsed.size() >= kMostButtons)
            return false;
        parsed.push_back(value);
        at = next;
        if (at < end) {
            // After a number only a comma with something behind it may follow: "32833,0" is read,
            // "32833," and "32833;0" are not.
            if (*at != ',' || at + 1 == end)
                return false;
            ++at;
        }
    }
    buttons = std::move(parsed);
    return true;
}
