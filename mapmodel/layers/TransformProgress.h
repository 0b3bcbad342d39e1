#pragma once
// Progress and stop of a transformation run over several layers: the run
// shows one progress window whose range is the number of source blocks of
// all its layers, and each layer's transform loop reports every block it has
// finished. A stop asked with "Прервать" ends the loop by TransformStop,
// which the run catches to throw its unfinished targets away.

#include <cstdint>
#include <string>

// Refusal of a second run while one goes on.
inline constexpr const char* MSG_TRANSFORM_RUNNING = "Трансформация уже выполняется";

// Thrown by PollTransformStop. Outside the Exception family, so that the
// per-block handlers of the store walks cannot swallow the user's stop.
struct TransformStop {};

// The progress window for the length of one run, however it ends. Nested
// scopes are not supported: a second one while a run is going is refused
// with an Exception.
class TransformProgressScope {
public:
    TransformProgressScope(const std::string& caption, int64_t blocks);
    ~TransformProgressScope();
    TransformProgressScope(const TransformProgressScope&) = delete;
    TransformProgressScope& operator=(const TransformProgressScope&) = delete;
};

// Called after each block of a layer's transform loop: lets events run and,
// inside a run, advances the progress by one block and throws TransformStop
// when the user has asked to stop. Outside a run it only lets events run.
void PollTransformStop();

// True while a run shows its progress.
bool TransformRunning();
