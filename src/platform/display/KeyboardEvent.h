#pragma once

// A key press as the app sees it: the app's key code and whether a listener suppressed the
// key's default action.
struct KeyboardEvent
{
    // The device's back key; Escape on a desktop gives the same code.
    static constexpr int BACK = 16777238;
    // A key the app gives no code (one whose Qt code would read as the back key).
    static constexpr int NONE = 0;

    int keyCode = 0;
    bool defaultPrevented = false;
    void preventDefault() { defaultPrevented = true; }
};
