#pragma once
// A data folder and database of the server in a temporary folder, for the suites that drive the
// server's stores directly (linked with bramble_server_core).
#include "DataFolder.h"
#include "Database.h"

#include <QTemporaryDir>

#include <memory>

struct StoreFixture {
    QTemporaryDir dir;
    bramble::DataFolder folder{dir.filePath(QStringLiteral("data")).toStdString()};
    std::unique_ptr<bramble::Database> db;

    StoreFixture()
    {
        folder.create();
        db = std::make_unique<bramble::Database>(folder.database());
    }
};
