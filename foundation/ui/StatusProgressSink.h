#pragma once
// The progress window as model code sees it (platform ProgressSink): Begin
// makes and shows a TStatusForm, End hides and frees it, and the abort
// request is StatusAbortFlag.

#include "platform/core/UiHooks.h"

#include <memory>

class TStatusForm;

class StatusProgressSink : public ProgressSink {
public:
    StatusProgressSink();
    ~StatusProgressSink() override;

    void Begin(const std::string& caption, int lineCount) override;
    void SetText(const std::string& text) override;
    void SetRange(int min, int max) override;
    void SetPosition(int position) override;
    void SetAbortVisible(bool visible) override;
    bool AbortRequested() override;
    void End() override;

    // The window between Begin and End, else null.
    TStatusForm* Form() const { return FForm.get(); }

private:
    // Made by Begin when missing, so calls before Begin are not lost.
    TStatusForm& EnsureForm();
    std::unique_ptr<TStatusForm> FForm;
};
