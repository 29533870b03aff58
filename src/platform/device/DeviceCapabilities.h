#pragma once

// What this device offers. A desktop build answers from Qt's device lists; the fake devices
// for tests and demos count as present (BRAMBLE_CAMERA, BRAMBLE_MIC, BRAMBLE_RATING_PROMPT=1).
// The embedded web view is there when its module is (WebViewModule); BRAMBLE_NO_WEBVIEW=1
// stands in for a device without.
namespace DeviceCapabilities {
bool hasCamera();
bool hasMicrophone();
bool hasWebView();
bool hasRatingPrompt();
// Two-finger gestures come with a touch screen or a touchpad.
bool hasGestures();
}
