#pragma once

#include <functional>

// Runs the event loop (network and queued completions) and moves the manual ticker on in small
// steps until done() holds or wallMs of real time have passed. Returns done().
bool spinUntil(const std::function<bool()> &done, int wallMs = 10000, int tickMs = 10);
