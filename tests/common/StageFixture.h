#pragma once

#include "platform/display/Stage.h"

#include <QTemporaryDir>
#include <memory>

// A real stage of a given size on a manual ticker, with a private storage folder of its own.
// Tests drive pointer events through the stage and advance the ticker by hand.
class StageFixture
{
public:
    explicit StageFixture(QSize size = {1920, 1080});
    ~StageFixture();

    Stage &stage() { return *m_stage; }
    QString storageDir() const { return m_storage.path(); }
    // Moves the ticker on (frames and delayed calls) and lets queued deletions run.
    void advance(qint64 ms);

private:
    QTemporaryDir m_storage;
    std::unique_ptr<Stage> m_stage;
};
