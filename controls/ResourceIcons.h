// The small pictures the settings pages put on their push-like buttons, by
// their resource ids: the font styles (bold 1419, italic 1420, underline
// 1421, strike-out 1422) and the text justifications (left 1416, right
// 1417, centred 1418). Each is drawn once, 16 by 16 pixels, black on a
// transparent ground.
//
// Strips of pictures are looked up by their bitmap id and an index: the
// control panel's tab pictures (bitmap 1236), each 14 by 16 pixels.
#pragma once

#include <QIcon>
#include <QSize>

enum ResourceIconId : int {
    ICON_JUSTIFY_LEFT = 1416,
    ICON_JUSTIFY_RIGHT = 1417,
    ICON_JUSTIFY_CENTER = 1418,
    ICON_FONT_BOLD = 1419,
    ICON_FONT_ITALIC = 1420,
    ICON_FONT_UNDERLINE = 1421,
    ICON_FONT_STRIKEOUT = 1422,
};

enum ResourceStripId : int {
    BITMAP_CONTROL_TABS = 1236,
};

// Pictures of the tab strip that the control panel shows.
enum ControlTabPicture : int {
    TAB_PICTURE_CHARTS = 0,
    TAB_PICTURE_ACCOUNT = 1,
    TAB_PICTURE_DATA = 4,
    TAB_PICTURE_NOTES = 5,
    TAB_PICTURE_PREFERENCES = 9,
};

// The picture of an id; a null icon for an id that has none.
QIcon ResourceIcon(int id);
// The size of one picture of a strip; empty for an unknown strip.
QSize ResourceStripSize(int stripId);
// One picture of a strip; a null icon where the strip has none at that index.
QIcon ResourceStripIcon(int stripId, int index);
