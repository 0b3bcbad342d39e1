#pragma once
// The progress window of a test: records what an operation shows in it and
// asks to stop when the script says so, and a scope that puts it in the UI
// hooks (counting the event runs) for the length of a test step.

#include "platform/core/UiHooks.h"

#include <string>
#include <vector>

class TestProgress : public ProgressSink {
public:
    // The stop is asked from this poll of AbortRequested on (0: the first).
    int StopAtPoll = -1;
    // The stop is asked once more than this many positions have been set.
    int StopAfterPositions = -1;

    std::string Caption;
    std::string Text;
    int Begins = 0;
    int Ends = 0;
    int Min = -1;
    int Max = -1;
    std::vector<int> Positions;
    bool AbortVisible = false;
    int Polls = 0;
    int MessagesProcessed = 0;

    void Begin(const std::string& caption, int) override
    {
        Caption = caption;
        ++Begins;
    }
    void SetText(const std::string& text) override { Text = text; }
    void SetRange(int min, int max) override
    {
        Min = min;
        Max = max;
    }
    void SetPosition(int position) override { Positions.push_back(position); }
    void SetAbortVisible(bool visible) override { AbortVisible = visible; }
    bool AbortRequested() override
    {
        const int poll = Polls++;
        if (StopAtPoll >= 0 && poll >= StopAtPoll)
            return true;
        return StopAfterPositions >= 0 && int(Positions.size()) > StopAfterPositions;
    }
    void End() override { ++Ends; }
};

class TestProgressScope {
public:
    explicit TestProgressScope(TestProgress& progress)
    {
        UiHooks hooks = CurrentUiHooks();
        hooks.Progress = [&progress] { return &progress; };
        hooks.ProcessMessages = [&progress] { ++progress.MessagesProcessed; };
        FOld = InstallUiHooks(hooks);
    }
    ~TestProgressScope() { InstallUiHooks(FOld); }
    TestProgressScope(const TestProgressScope&) = delete;
    TestProgressScope& operator=(const TestProgressScope&) = delete;

private:
    UiHooks FOld;
};
