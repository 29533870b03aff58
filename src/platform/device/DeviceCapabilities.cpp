#include "DeviceCapabilities.h"

#include "platform/webview/WebViewModule.h"

#include <QFileInfo>
#include <algorithm>
#include <QAudioDevice>
#include <QCameraDevice>
#include <QInputDevice>
#include <QMediaDevices>

namespace {

bool fakeDevice(const char *variable)
{
    const QString path = qEnvironmentVariable(variable);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

bool DeviceCapabilities::hasCamera()
{
    return fakeDevice("BRAMBLE_CAMERA") || !QMediaDevices::videoInputs().isEmpty();
}

bool DeviceCapabilities::hasMicrophone()
{
    if (qEnvironmentVariable("BRAMBLE_NO_MIC") == QLatin1String("1"))
        return false;
    return fakeDevice("BRAMBLE_MIC") || !QMediaDevices::audioInputs().isEmpty();
}

bool DeviceCapabilities::hasWebView() { return WebViewModule::isAvailable(); }

bool DeviceCapabilities::hasRatingPrompt()
{
    // App-store rating prompts exist only on phone and tablet builds; BRAMBLE_RATING_PROMPT=1
    // asks for the stand-in of tests and demos.
    return qEnvironmentVariable("BRAMBLE_RATING_PROMPT") == QLatin1String("1");
}

bool DeviceCapabilities::hasGestures()
{
    const auto devices = QInputDevice::devices();
    // A touch screen pinches; a touchpad sends the same steps as native gestures.
    return std::any_of(devices.begin(), devices.end(), [](const QInputDevice *device) {
        return device->type() == QInputDevice::DeviceType::TouchScreen || device->type() == QInputDevice::DeviceType::TouchPad;
    });
}
