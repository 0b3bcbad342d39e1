/*
 * Keeps the state of the one running transformation in GState, which the scope fills,
 * PollTransformStop advances and the scope's destructor clears.
 */
#include "mapmodel/layers/TransformProgress.h"

#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"

#include <algorithm>
#include <limits>

namespace {

struct TransformState {
    bool Running = false;
    ProgressSink* Sink = nullptr;
    int Position = 0;
    int Maximum = 0;
};

TransformState GState;

} // namespace

TransformProgressScope::TransformProgressScope(const std::string& caption, int64_t blocks)
{
    // Tested before GState is touched: the refused scope's destructor never runs, so the first run
    // keeps its state.
    if (GState.Running)
        throw Exception(MSG_TRANSFORM_RUNNING);
    GState = TransformState{true, Progress(), 0,
                            int(std::clamp<int64_t>(blocks, 0, std::numeric_limits<int>::max()))};
    if (ProgressSink* sink = GState.Sink) {
        sink->Begin(caption, 1);
        sink->SetText(caption);
        // Showing the button also clears a stop asked of an earlier run.
        sink->SetAbortVisible(true);
        sink->SetRange(0, GState.Maximum);
        sink->SetPosition(0);
    }
}

TransformProgressScope::~TransformProgressScope()
{
    if (GState.Sink)
        GState.Sink->End();
    GState = TransformState{};
}

void PollTransformStop()
{
    ProcessMessages();
    if (!GState.Running || !GState.Sink)
        return;
    // Polls beyond Maximum leave the bar full, but a stop is still noticed.
    if (GState.Position < GState.Maximum)
        GState.Sink->SetPosition(++GState.Position);
    if (GState.Sink->AbortRequested())
        throw TransformStop{};
}

bool TransformRunning()
{
    return GState.Running;
}
