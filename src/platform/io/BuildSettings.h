#pragma once

#include <QString>

// The settings fixed when the app is built (CMake cache variables).
namespace BuildSettings {
// Base URL of the app's files on the content server, ending in "app/". BRAMBLE_CONTENT_SERVER
// overrides it for development and tests.
QString contentServerBase();
// The message form's mail script (by default the content server's php/send.php).
QString messageSendUrl();
QString showMailbox();
QString analyticsTrackerId();
QString appStoreId();
}
