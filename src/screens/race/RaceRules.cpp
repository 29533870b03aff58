/*
 * Holds the state of one race and advances it from what the caller passes in: camera position,
 * microphone level and the time in milliseconds. Voice or taps raise the speed, each speed step
 * wears it down, and nextSegment() turns its current value into a duration. Sausages are known by
 * index, and the indexes move between a waiting and a collected list as the camera passes. The
 * path must be set before placeAtStart() and nextSegment(), which use up the lap list, and
 * startRace() must come before stepTime().
 */
#include "RaceRules.h"

#include "core/Save.h"
#include "platform/gl/Object3D.h"

#include <QLineF>
#include <cmath>

// Rounds up to the next quarter step: 0.6 gives 0.75, and anything above 0.75 gives 1, even 2.
double RaceRules::raceScale(double scaleFactor)
{
    if (scaleFactor <= 0.25)
        return 0.25;
    if (scaleFactor <= 0.5)
        return 0.5;
    if (scaleFactor <= 0.75)
        return 0.75;
    return 1;
}

RaceRules::RaceRules(double raceScale, double gameTime, SceneMapping mapping)
    : _gameTime(gameTime), _droppingRange(300 * raceScale), _collisionRange(100 * raceScale), m_s(raceScale),
      m_mapping(mapping)
{
}

void RaceRules::setCamPoints(QVector<CamPoint> points)
{
    _camPoints = std::move(points);
    // The copy of point 0 at the end closes the loop: points 0, 1, 2 become the lap list 0, 1, 2,
    // 0.
    _camPointsLap = _camPoints;
    if (!_camPoints.isEmpty())
        _camPointsLap.append(_camPoints.first());
}

RaceRules::Segment RaceRules::placeAtStart(double cameraHeight)
{
    Segment start;
    if (_camPointsLap.size() < 2)
        return start;
    // Only the starting point is removed. The target stays at the head, so the first nextSegment()
    // sets off from point 1.
    const CamPoint first = _camPointsLap.takeFirst();
    start.from = m_mapping.pointToScene(first.point(), cameraHeight);
    start.to = m_mapping.pointToScene(_camPointsLap.first().point(), cameraHeight);
    start.heading = Object3D::headingTo(start.from, start.to);
    return start;
}

RaceRules::Segment RaceRules::nextSegment(double cameraHeight)
{
    // The one point left is the closing copy of point 0, where the camera now stands. Rebuilding
    // puts point 0 back at the head, so the next segment runs from 0 to 1 without a jump.
    if (_camPointsLap.size() == 1)
        setCamPoints(_camPoints);
    Segment segment;
    const CamPoint current = _camPointsLap.takeFirst();
    const CamPoint target = _camPointsLap.first();
    segment.from = m_mapping.pointToScene(current.point(), cameraHeight);
    segment.to = m_mapping.pointToScene(target.point(), cameraHeight);
    // The floor is written back to the speed itself, and it keeps a silent or idle player moving
    // and the divisor below above zero.
    if (_speed < MIN_SPEED)
        _speed = MIN_SPEED;
    // The points are already scaled, so the speed is scaled too and timing is the same on every
    // screen: at speed 100, a length of 1000 at scale 1 and of 500 at scale 0.5 both take 10
    // seconds.
    segment.duration = QLineF(current.point(), target.point()).length() / (_speed * m_s);
    segment.heading = Object3D::headingTo(segment.from, segment.to);
    return segment;
}

int RaceRules::addSausage(QVector3D pos, double restingY)
{
    m_sausages.push_back({pos, restingY, false});
    const int index = int(m_sausages.size()) - 1;
    _collectables.append(index);
    return index;
}

RaceRules::SausageStep RaceRules::checkSausages(double cameraX, double cameraZ)
{
    SausageStep step;
    m_cameraX = cameraX;
    m_cameraZ = cameraZ;
    if (_firstLap) {
        // Loops over a copy because examine() takes picked-up indexes out of _collectables.
        const QVector<int> waiting = _collectables;
        for (int index : waiting) {
            if (!_firstLap)
                break;
            examine(index, step);
        }
    } else if (!_collectables.isEmpty()) {
        // After the first lap the list is in the order of the earlier pick-ups, so only its head
        // is tested; the ones behind it wait until the head is collected.
        examine(_collectables.first(), step);
    }
    return step;
}

void RaceRules::examine(int index, SausageStep &step)
{
    Sausage &sausage = m_sausages[size_t(index)];
    const double dx = std::abs(m_cameraX - sausage.pos.x());
    const double dz = std::abs(m_cameraZ - sausage.pos.z());
    // Both ranges are squares around the camera: x and z are compared separately and height plays
    // no part.
    if (dx < _droppingRange && dz < _droppingRange) {
        sausage.visible = true;
        // Falls 2 units per check and stops within 1 of the resting height: with a rest of 0, a
        // sausage at 4 goes to 2, then to 0.
        if (sausage.pos.y() > sausage.restingY + 1)
            sausage.pos.setY(float(sausage.pos.y() - 2));
    }
    if (dx < _collisionRange && dz < _collisionRange) {
        sausage.visible = false;
        sausage.pos.setY(float(sausage.restingY));
        _collectables.removeOne(index);
        _collectablesCollected.append(index);
        ++m_score;
        ++step.pickedUp;
        // The last pick-up of a lap makes the collected list the new waiting list, which keeps the
        // pick-up order and brings back the sausage hidden just above.
        if (_collectables.isEmpty()) {
            _firstLap = false;
            _collectables = _collectablesCollected;
            _collectablesCollected.clear();
            for (int i : _collectables) {
                m_sausages[size_t(i)].visible = true;
                m_sausages[size_t(i)].pos.setY(float(m_sausages[size_t(i)].restingY));
            }
            step.reappeared = true;
        }
        // Tested before the flag is set, so the race's first pick-up gives no burst and later ones
        // do.
        if (_sausageStart)
            step.starBurst = true;
        _sausageStart = true;
    }
}

void RaceRules::tapUp()
{
    if (_click_vel < 10)
        _click_vel = 10;
    // The limit is tested before adding, so the value can pass it by a little: 95 becomes 105.
    // From rest, the first tap gives 20.
    if (_click_vel < MAX_SPEED)
        _click_vel += 10;
}

void RaceRules::stepSpeedVoice(int activityLevel)
{
    // A level of 20 asks for speed 80, and 25 or more reaches the maximum.
    const int32_t level = std::min<int32_t>(MAX_SPEED, activityLevel * 4);
    if (level > _speed)
        _speed = level;
    // The cast drops the fraction, so a whole unit is lost per step (80 becomes 79), while 0 stays
    // 0.
    _speed = int32_t(_speed - 0.5);
}

void RaceRules::stepSpeedTouch()
{
    _speed = int32_t(_speed - 0.5);
    // Tap velocity acts as a floor that shrinks by 1% a step, so the speed follows it down when
    // taps stop.
    if (_click_vel > _speed)
        _speed = int32_t(_click_vel);
    _click_vel *= 0.99;
}

void RaceRules::startRace(qint64 nowMs)
{
    // Zero means not started, so repeated calls keep the first start time.
    if (_startTime == 0)
        _startTime = double(nowMs);
}

bool RaceRules::stepTime(qint64 nowMs)
{
    _elapsedTime = std::trunc((double(nowMs) - _startTime) / 1000.0);
    double left = _gameTime - _elapsedTime;
    // Only a negative remainder ends the race, so 0 is shown for a whole second: with a game time
    // of 60, the end comes at 61 seconds.
    if (left < 0) {
        _gameEnded = true;
        const bool changed = _currentTime != 0;
        _currentTime = 0;
        return changed;
    }
    if (left != _currentTime) {
        _currentTime = left;
        return true;
    }
    return false;
}

int RaceRules::trackNumber(const QString &trackName)
{
    for (int track = 1; track <= Save::TRACKS; ++track) {
        if (trackName == QStringLiteral("Track%1").arg(track))
            return track;
    }
    return 0;
}

bool RaceRules::storeBestScore(const QString &trackName, int score)
{
    const int track = trackNumber(trackName);
    // An equal score counts as a best too, so 0 against a stored 0 also returns true.
    if (track == 0 || score < Save::bestScore(track))
        return false;
    Save::setBestScore(track, score);
    return true;
}
