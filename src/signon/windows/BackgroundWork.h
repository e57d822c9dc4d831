#pragma once
#include <functional>

// Runs a long piece of work (a backup, a compaction) on a worker thread while the window's
// events go on: the busy indicator moves, the window repaints, and returns when the work is
// done. The work must not touch widgets or a connection of the user-interface thread.
namespace BackgroundWork {
void run(const std::function<void()>& work);
} // namespace BackgroundWork
