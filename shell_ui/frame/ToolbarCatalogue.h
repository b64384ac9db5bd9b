// The buttons the main window's four customisable toolbars may show: one
// catalogue shared by every bar (the intraday time frames only in the forex
// mode), each bar's default layout, the image size by screen resolution, and
// the check that drops buttons outside the catalogue.
#pragma once

#include "platform/core/WinTypes.h"

#include <string>
#include <vector>

struct ToolbarButton {
    int image;          // index in the bar's image strip
    UINT command;
    const char* name;   // the short name the customisation dialog shows
    bool forexOnly;
};

// A separator in a layout.
constexpr UINT kToolbarSeparator = 0;

// Every button of the catalogue for the data mode (0 stocks, 1 forex), in order.
std::vector<ToolbarButton> ToolbarCatalogue(int appMode);
// The catalogue entry of a command; null when the mode's catalogue lacks it.
const ToolbarButton* FindToolbarButton(UINT command, int appMode);
// The default buttons of a bar (by its id), separators as kToolbarSeparator;
// empty for an unknown bar.
std::vector<UINT> DefaultToolbarLayout(UINT barId, int appMode);
// Keeps the separators and the commands the mode's catalogue holds, in order.
std::vector<UINT> ValidateToolbarButtons(const std::vector<UINT>& buttons, int appMode);
// The image size in pixels for a horizontal resolution: 20, 24, 30 or 40.
int ToolbarImageSize(int dpiX);
// The name of the program's icon that shows an image of the bars ("toolbar/save"
// for image 2): every image of the catalogue, the Autofollow button's image
// while another playback command runs (59) and the Web/Chart button's while
// the charts are shown (67). Null for an index without a picture.
const char* ToolbarImageName(int image);

// A bar's buttons as stored ("32833,0,32834"), and read back; reading
// fails (false, the list untouched) on anything but numbers and commas.
std::string FormatToolbarButtons(const std::vector<UINT>& buttons);
bool ParseToolbarButtons(const std::string& text, std::vector<UINT>& buttons);
