// The program's icons, drawn for it as SVG and built in with the Qt resource
// system (resources/icons): the toolbar buttons' pictures by name, the small
// pictures the settings pages put on their push-like buttons by their
// resource ids (the font styles: bold 1419, italic 1420, underline 1421,
// strike-out 1422; the text justifications: left 1416, right 1417, centred
// 1418; each 16 by 16 pixels), and the control panel's tab pictures by
// their strip (bitmap 1236) and index, each 14 by 16 pixels.
#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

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

// The built-in icon of a name ("toolbar/save" is ":/icons/toolbar/save.svg"),
// drawn at whatever size it is asked for; a null icon for a name the program
// has no icon of.
QIcon ProgramIcon(const QString& name);
// The picture of an id; a null icon for an id that has none.
QIcon ResourceIcon(int id);
// The size of one picture of a strip; empty for an unknown strip.
QSize ResourceStripSize(int stripId);
// One picture of a strip; a null icon where the strip has none at that index.
QIcon ResourceStripIcon(int stripId, int index);
