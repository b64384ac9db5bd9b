// The numbered screen areas of a chart (CChart::GetArea), as the layout cuts
// them: the title bar and its buttons, the price pane and indicator windows,
// the price axis with its scroll and stretch halves and their buttons, the
// time axis with its scroll and zoom rows and their buttons, the period strip
// and the session band.
#pragma once

enum ChartArea : int {
    AREA_CHART = 0,                      // the whole chart
    AREA_TITLE = 1,                      // the title bar left of its buttons
    AREA_CLOSE = 2,
    AREA_MINIMIZE = 3,
    AREA_MAXIMIZE = 4,
    AREA_PRICE_PANE = 5,
    AREA_PRICE_SCROLL = 6,               // left half of the price axis
    AREA_TIME_SCROLL = 7,                // upper row of the time axis
    AREA_DIVIDER = 8,                    // between the price pane and the indicator windows
    AREA_PRICE_STRETCH = 9,              // right half of the price axis
    AREA_TIME_ZOOM = 10,                 // lower row of the time axis
    AREA_PRICE_AXIS = 11,
    AREA_TIME_AXIS = 12,
    AREA_PERIOD_STRIP = 13,              // the time-frame buttons of a chart shown alone
    AREA_CORNER = 14,                    // right of the time axis, below the price axis
    AREA_TIME_ZOOM_LEFT_BUTTON = 15,
    AREA_TIME_ZOOM_RIGHT_BUTTON = 16,
    AREA_PRICE_STRETCH_BOTTOM_BUTTON = 17,
    AREA_PRICE_STRETCH_TOP_BUTTON = 18,
    AREA_TIME_SCROLL_LEFT_BUTTON = 19,
    AREA_TIME_SCROLL_RIGHT_BUTTON = 20,
    AREA_PRICE_SCROLL_BOTTOM_BUTTON = 21,
    AREA_PRICE_SCROLL_TOP_BUTTON = 22,
    AREA_TIME_SCROLL_RIGHT_CAPTION = 23,
    AREA_TIME_SCROLL_LEFT_CAPTION = 24,
    AREA_TIME_ZOOM_RIGHT_CAPTION = 25,
    AREA_TIME_ZOOM_LEFT_CAPTION = 26,
    AREA_PRICE_SCROLL_TOP_CAPTION = 27,
    AREA_PRICE_SCROLL_BOTTOM_CAPTION = 28,
    AREA_PRICE_STRETCH_TOP_CAPTION = 29,
    AREA_PRICE_STRETCH_BOTTOM_CAPTION = 30,
    AREA_OVERLAY_TAGS = 31,              // the overlays' tags at the foot of the price axis
    AREA_INDICATOR_WINDOWS = 32,         // below the divider; the price pane when there is none
    AREA_SESSION_BAND = 33,              // above the time axis on intraday charts
    AREA_COUNT = 34,
};
