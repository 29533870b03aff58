/*
 * Gives each test its own stage and storage folder. Tweens and the ticker are process-wide, so
 * both are cleared before the stage is made and again before it is freed.
 */
#include "StageFixture.h"

#include "platform/io/Ticker.h"
#include "platform/display/Tween.h"

#include <QCoreApplication>

StageFixture::StageFixture(QSize size)
{
    qputenv("BRAMBLE_STORAGE", m_storage.path().toUtf8());
    Ticker::instance().setManual();
    Ticker::instance().reset();
    Tween::killAll();
    m_stage = std::make_unique<Stage>();
    m_stage->setSize(size);
}

StageFixture::~StageFixture()
{
    Tween::killAll();
    Ticker::instance().reset();
}

void StageFixture::advance(qint64 ms)
{
    Ticker::instance().advance(ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
