#pragma once

#include <QSize>

// The device's full-screen size. On a desktop BRAMBLE_SCREEN=WxH stands in for the device
// (any size, portrait included); otherwise the primary screen's size.
namespace DeviceScreen {
QSize requestedWindowSize(); // invalid when BRAMBLE_SCREEN is not set or not WxH
QSize fullScreenSize();
// The landscape size: the longer side as width, the shorter as height.
QSize landscape(QSize size);
}
