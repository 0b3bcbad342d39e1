// Qt's own dialogs and buttons speak Russian, as the rest of the program.

#include "app/shell/ProgramMain.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

TEST(QtTranslations, StandardButtonsReadRussian)
{
    ASSERT_TRUE(LoadQtTranslations()) << "Qt's Russian translations (qt6-translations-l10n) are not installed";
    {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close |
                             QDialogButtonBox::Save);
        EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().toStdString(), "Отмена");
        EXPECT_EQ(box.button(QDialogButtonBox::Close)->text().toStdString(), "Закрыть");
        EXPECT_EQ(box.button(QDialogButtonBox::Save)->text().toStdString(), "Сохранить");
    }
    // The other tests of this program see Qt as it was.
    for (QTranslator* translator : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

} // namespace
