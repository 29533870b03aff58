#pragma once

// The app-wide OpenGL context every other context shares with. The web engine draws its
// pages in contexts that share with it, and the window's own GL context shares with it only
// when it exists before the window's first GL widget; so it is made at the GPU step (or when
// the web engine is first loaded, if that comes first) rather than when the app starts, where
// it would hold up the first paint.
namespace SharedGlContext {
// Makes it unless there is one already; false when this machine has no OpenGL.
bool ensure();
}
