// The small pictures the settings pages put on their push-like buttons, by
// their resource ids: the font styles (bold 1419, italic 1420, underline
// 1421, strike-out 1422) and the text justifications (left 1416, right
// 1417, centred 1418). Each is drawn once, 16 by 16 pixels, black on a
// transparent ground.
#pragma once

#include <QIcon>

enum ResourceIconId : int {
    ICON_JUSTIFY_LEFT = 1416,
    ICON_JUSTIFY_RIGHT = 1417,
    ICON_JUSTIFY_CENTER = 1418,
    ICON_FONT_BOLD = 1419,
    ICON_FONT_ITALIC = 1420,
    ICON_FONT_UNDERLINE = 1421,
    ICON_FONT_STRIKEOUT = 1422,
};

// The picture of an id; a null icon for an id that has none.
QIcon ResourceIcon(int id);
