#pragma once

#include <QString>

// Where the app's files are: the installed folder (shipped documents and assets) and the
// private storage folder (stores, cached documents, picture files).
namespace Storage {
// BRAMBLE_STORAGE, else Qt's app-data location. Created when missing.
QString privateDir();
// BRAMBLE_APP_DIR, else the installed share/bramble beside the executable's bin/, else the
// executable's folder when it holds xml/, else the build folder.
QString appDir();
// A path under the installed folder, such as "xml/settings.xml".
QString appFile(const QString &relative);
// A path under the private storage folder.
QString privateFile(const QString &relative);
}
