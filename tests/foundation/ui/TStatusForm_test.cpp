/*
 * Checks the progress window and how its button stops a long loop. The loop lets Qt handle events
 * through the installed ProcessMessages hook, a click there sets StatusAbortFlag, and the next
 * AbortRequested reports it. The flag is global and outlives a run, so it has to be cleared when
 * the button is shown again. The second test covers the window's texts, heights and progress range
 * without a sink.
 */
#include "foundation/ui/StatusProgressSink.h"
#include "foundation/ui/TStatusForm.h"

#include "platform/core/UiHooks.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Lets the event loop run inside model-style loops, as the program's hook
// does.
class EventLoopHooks {
public:
    // The hook keeps a bare pointer to the sink, so the sink must be declared before this object
    // and outlive it.
    explicit EventLoopHooks(ProgressSink* sink)
    {
        UiHooks hooks;
        hooks.ProcessMessages = [] { QApplication::processEvents(); };
        hooks.Progress = [sink] { return sink; };
        FOld = InstallUiHooks(std::move(hooks));
    }
    ~EventLoopHooks() { InstallUiHooks(FOld); }

private:
    UiHooks FOld;
};

} // namespace

TEST(TStatusForm, AbortButtonStopsAPollingLoop)
{
    StatusProgressSink sink;
    EventLoopHooks hooks(&sink);
    // If SetAbortVisible(true) did not clear this, the loop below would break at step 0.
    StatusAbortFlag = true; // left over from an earlier operation
    ProgressSink* progress = Progress();
    ASSERT_NE(progress, nullptr);
    progress->Begin("Импорт", 1);
    progress->SetAbortVisible(true);
    EXPECT_FALSE(progress->AbortRequested());
    progress->SetRange(0, 1000);

    // Form() is null again after End, so this pointer is for use only until then.
    TStatusForm* form = sink.Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Импорт");
    int done = 0;
    for (int step = 0; step < 1000; ++step) {
        ProcessMessages();
        if (progress->AbortRequested())
            break;
        progress->SetPosition(step);
        ++done;
        // The user presses "Прервать" while step 5 runs; the click is
        // handled when the loop next lets the messages run.
        if (step == 5)
            QTimer::singleShot(0, form->btAbort(), [form] { form->btAbort()->click(); });
    }
    // Steps 0 to 5 were counted. The click queued in step 5 is handled at the top of step 6,
    // before SetPosition, so the position stays at 5.
    EXPECT_EQ(done, 6);
    EXPECT_TRUE(StatusAbortFlag);
    EXPECT_EQ(form->GetPosition(), 5);

    // The flag stays set until the button is shown again for a new run.
    progress->SetAbortVisible(false);
    EXPECT_TRUE(StatusAbortFlag);
    progress->SetAbortVisible(true);
    EXPECT_FALSE(StatusAbortFlag);
    progress->End();
    EXPECT_EQ(sink.Form(), nullptr);
}

TEST(TStatusForm, LayoutAndLines)
{
    TStatusForm form;
    EXPECT_EQ(form.windowTitle(), "Выполнение процесса");
    EXPECT_EQ(form.objectName(), "TStatusForm");
    EXPECT_EQ(form.btAbort()->text(), "Прервать");
    EXPECT_EQ(form.btAbort()->objectName(), "btAbort");
    EXPECT_EQ(form.lbStr1()->text(), "Процесс 1");
    EXPECT_EQ(form.lbStr2()->text(), "Процесс 2");
    EXPECT_EQ(form.pnlButton()->height(), 41);

    form.SetLineCount(1);
    EXPECT_EQ(form.height(), 41 + 60);
    // A count of 3 gives the one-line height, not a taller window.
    form.SetLineCount(3);
    EXPECT_EQ(form.height(), 41 + 60);
    form.SetLineCount(2);
    EXPECT_EQ(form.height(), 41 + 121);
    form.show();
    QApplication::processEvents();
    form.SetLineCount(1);
    QApplication::processEvents();
    // bottom() is top + height - 1, hence the - 1 for a panel that touches the lower edge.
    EXPECT_EQ(form.pnlButton()->geometry().bottom(), form.height() - 1);

    form.SetProcessText("Чтение объектов");
    EXPECT_EQ(form.lbStr1()->text(), "Чтение объектов");
    // The range is set before the position because QProgressBar ignores a value outside its range.
    form.SetMin(10);
    form.SetMax(20);
    form.SetPosition(15);
    EXPECT_EQ(form.pbProc1()->minimum(), 10);
    EXPECT_EQ(form.pbProc1()->maximum(), 20);
    EXPECT_EQ(form.GetPosition(), 15);
    form.SetAbortVisible(false);
    EXPECT_TRUE(form.btAbort()->isHidden());
}
