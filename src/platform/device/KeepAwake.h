#pragma once

// Keeps the device awake for the whole run: on a desktop it inhibits the screen saver through
// the session bus where one answers, and does nothing elsewhere.
namespace KeepAwake {
void enable();
}
