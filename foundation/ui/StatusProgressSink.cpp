#include "foundation/ui/StatusProgressSink.h"

#include "foundation/ui/TStatusForm.h"

StatusProgressSink::StatusProgressSink() = default;
StatusProgressSink::~StatusProgressSink() = default;

TStatusForm& StatusProgressSink::EnsureForm()
{
    if (!FForm)
        FForm = std::make_unique<TStatusForm>();
    return *FForm;
}

void StatusProgressSink::Begin(const std::string& caption, int lineCount)
{
    TStatusForm& form = EnsureForm();
    if (!caption.empty())
        form.setWindowTitle(QString::fromStdString(caption));
    form.SetLineCount(lineCount);
    // qview
    // The operation lets the message loop run for the window's painting and
    // its abort button: application-modal, it keeps the user from changing
    // the map or the tables under the operation meanwhile.
    form.setWindowModality(Qt::ApplicationModal);
    // end qview
    form.show();
}

void StatusProgressSink::SetText(const std::string& text)
{
    EnsureForm().SetProcessText(text);
}

void StatusProgressSink::SetRange(int min, int max)
{
    EnsureForm().SetMin(min);
    EnsureForm().SetMax(max);
}

void StatusProgressSink::SetPosition(int position)
{
    EnsureForm().SetPosition(position);
}

void StatusProgressSink::SetAbortVisible(bool visible)
{
    EnsureForm().SetAbortVisible(visible);
}

bool StatusProgressSink::AbortRequested()
{
    return StatusAbortFlag;
}

void StatusProgressSink::End()
{
    if (FForm)
        FForm->hide();
    FForm.reset();
}
