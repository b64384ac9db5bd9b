// What the chart's mouse handling remembers between one message and the next:
// the drags under way, the buttons held, the last point and what lay under it.
#pragma once

#include "platform/core/WinTypes.h"

struct ChartMouseState {
    // The area (or margin handle) the last press hit; -1 for none.
    int hitArea = -1;
    CPoint lastMouse;
    bool leftDown = false;

    // Drags under way.
    bool dragDivider = false;
    bool dragScroll = false;
    bool dragPriceScroll = false;
    bool dragZoom = false;
    bool dragPriceStretch = false;
    bool dragPaneZoom = false;
    bool dragPane = false;
    // The handle of the selected tool being dragged; -1 for none.
    int grabbedHandle = -1;
    // Mouse moves since the last zoom step of a pane-zoom drag, each way.
    int paneZoomCountRight = 0;
    int paneZoomCountLeft = 0;

    // The caption buttons held down.
    bool closePressed = false;
    bool minimizePressed = false;
    bool maximizePressed = false;

    // A study legend pressed (and the slot it names), an order picked up
    // (and its id).
    bool legendPressed = false;
    int selSlot = -1;
    bool orderGrabbed = false;
    int grabbedOrderId = -1;

    // The view shows the four-way pan cursor over the chart.
    bool sizeAllCursor = false;
};

