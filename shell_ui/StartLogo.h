// The logo of the start picture of an empty book, 640 by 480 pixels: bitmap
// 1444 in stocks mode, 1445 in forex mode; a null image in any other mode.
#pragma once

#include <QImage>

QImage StartLogo(int appMode);
