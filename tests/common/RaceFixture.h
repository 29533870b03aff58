#pragma once

#include "common/LibraryFixture.h"
#include "common/StageFixture.h"

#include <QTemporaryDir>
#include <memory>

class StageView;

// Everything a race needs, small: a square track "Track1" (800 x 800 clip units, four camera
// markers at (250, 250), (550, 250), (550, 550), (250, 550) on a grey road, six trees around it
// and a sausage half-way along each side), the clips the race screen and its overlay take, two
// spritesheets ("props" and "clouds") in all three size classes, a settings document naming
// them, and a real stage shown in a window whose viewport is the GPU slot.
class RaceFixture
{
public:
    static constexpr QRgb ROAD = 0xff8a8a8a;
    static constexpr QRgb GRASS = 0xff669933;
    static constexpr QRgb TREE = 0xff1e8c1e;
    static constexpr QRgb SAUSAGE = 0xffc0502a;

    explicit RaceFixture(QSize screen);
    ~RaceFixture();

    bool ready() const { return m_ready; }
    Stage &stage() { return m_stage->stage(); }
    StageView *view() const { return m_view.get(); }
    void advance(qint64 ms);
    QString dir() const { return m_dir.path(); }

private:
    void writeSheets();
    void writeSettings();
    bool writeLibraries();
    bool showStage(QSize screen);

    QTemporaryDir m_dir;
    LibraryFixture m_libraries;
    std::unique_ptr<StageFixture> m_stage;
    std::unique_ptr<StageView> m_view;
    bool m_ready = false;
};
