#pragma once

#include <cmath>
#include <cstdint>

// The player's entry in a race: the chosen dog (0 until chosen) and the last race's score
// (unset, NaN, until a race ends).
class Contestant
{
public:
    int32_t dogID() const { return m_dogID; }
    void setDogID(int32_t id) { m_dogID = id; }
    double score() const { return m_score; }
    void setScore(double score) { m_score = score; }
    bool hasScore() const { return !std::isnan(m_score); }

private:
    int32_t m_dogID = 0;
    double m_score = std::nan("");
};
