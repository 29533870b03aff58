#pragma once

class Bramble;

// For development and demos: BRAMBLE_RACE=<track>[,<dog>] starts that race once the main menu
// shows, set up as the set-up screens do (RaceSetup; voice control when BRAMBLE_MIC names a
// recording, touch otherwise). BRAMBLE_QUIT_AT=race ends the run when the race screen is left.
namespace DevRace {
void startIfRequested(Bramble &entry);
}
