#pragma once

class Bramble;

// For development and demos until the set-up screens exist: BRAMBLE_RACE=<track>[,<dog>]
// starts that race once the main menu shows, as the set-up screens would (voice control when
// BRAMBLE_MIC names a recording, touch otherwise). BRAMBLE_QUIT_AT=race ends the run when the
// race screen is left.
namespace DevRace {
void startIfRequested(Bramble &entry);
}
