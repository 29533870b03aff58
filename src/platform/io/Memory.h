#pragma once

// How the process takes memory from the system.
namespace Memory {
// Big blocks (pictures, textures, frames) are taken straight from the system and given back
// when freed. Otherwise glibc raises its threshold after the first big block is freed and keeps
// later ones in its heaps, where freed blocks stay counted against the app until the heap's top
// is free. Call once, first thing in main().
void returnBigBlocks();
// Gives the pages of freed small blocks back to the system: after many small pictures are freed
// at once (a scene's textures), before something big is made.
void returnFreed();
}
