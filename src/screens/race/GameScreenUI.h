#pragma once

#include "platform/gl/Gpu2DNode.h"

class Gpu2DImage;
class Gpu2DText;

// The race's heads-up display on the GPU 2D layer: the timer badge with the seconds left, the
// score badge with the sausages collected and, in touch mode, the paw that looks pressed while
// a finger is down. The race screen writes time and score; the overlay takes no input.
class GameScreenUI : public Gpu2DNode
{
    Q_OBJECT
public:
    GameScreenUI();

    double score() const { return _score; }
    void setScore(double value);
    double time() const { return _time; }
    void setTime(double value);
    void mouse_down();
    void mouse_up();

    Gpu2DImage *timerBadge() const { return m_timer; }
    Gpu2DImage *scoreBadge() const { return m_scoreBadge; }
    Gpu2DImage *paw() const { return _game_btn; }
    Gpu2DText *timeText() const { return _timeTF; }
    Gpu2DText *scoreText() const { return _scoreTF; }

protected:
    void onAddedToStage() override;

private:
    const double _padding;
    double _score = 0;
    double _time = 0;
    Gpu2DText *_scoreTF = nullptr;
    Gpu2DText *_timeTF = nullptr;
    Gpu2DImage *_game_btn = nullptr;
    Gpu2DImage *m_timer = nullptr;
    Gpu2DImage *m_scoreBadge = nullptr;
};
