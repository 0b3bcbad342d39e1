// The list picker.

#include "database/tree/TListSelect.h"

#include "platform/core/Exception.h"
#include "tests/app/dialogs/ModalDialogTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

TEST(TListSelect, ReadingTheTextWithoutASelectionRaisesTheListIndexError)
{
    TListSelect form;
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Выбор из списка"));
    form.SetTitle("Накладные");
    EXPECT_EQ(form.lbTitle()->text(), QString::fromUtf8("Накладные"));
    EXPECT_EQ(form.GetSelectedIndex(), -1);
    // With nothing selected the index is -1 and the text getter raises instead of returning an
    // empty string, so a caller has to test the index first.
    EXPECT_THROW(form.GetSelectedText(), EStringListError);
    form.AddLine("первая");
    form.AddLine("вторая");
    // Adding lines selects none of them, so a filled list still reads as -1 until a row is chosen.
    EXPECT_EQ(form.GetSelectedIndex(), -1);
    EXPECT_THROW(form.GetSelectedText(), EStringListError);
    form.lbSelect()->setCurrentRow(1);
    EXPECT_EQ(form.GetSelectedIndex(), 1);
    EXPECT_EQ(form.GetSelectedText(), "вторая");
    // Qt keeps the current row at 1 here and drops only the selection, so -1 proves that the index
    // follows the selection, not the current row.
    form.lbSelect()->clearSelection();
    EXPECT_EQ(form.GetSelectedIndex(), -1);
}

TEST(TListSelect, ADoubleClickClosesWithOkAndTheBillBoxStaysHidden)
{
    TListSelect form;
    form.AddLine("первая");
    form.AddLine("вторая");
    EXPECT_TRUE(form.cbMoveBill()->isHidden());
    EXPECT_EQ(form.cbMoveBill()->text(), QString::fromUtf8("Перенести накладную"));
    // Set up before exec(), which blocks until the form closes.
    WhenModal<TListSelect>([](TListSelect& shown) {
        QListWidgetItem* item = shown.lbSelect()->item(0);
        shown.lbSelect()->setCurrentItem(item);
        emit shown.lbSelect()->itemDoubleClicked(item);
    });
    EXPECT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(form.GetSelectedText(), "первая");
}

} // namespace
