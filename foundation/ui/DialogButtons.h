#pragma once
// The bottom row of a dialog: the confirming button (the default)
// and "Отмена" at the right. The confirming button runs the dialog's own
// handler; "Отмена" closes the dialog with Cancel.

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QString>

#include <utility>

struct DialogButtonRow {
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
    QHBoxLayout* Row = nullptr;
};

template <class OkHandler>
DialogButtonRow MakeDialogButtons(QDialog& dialog, const QString& okCaption, OkHandler onOk)
{
    DialogButtonRow buttons;
    buttons.Ok = new QPushButton(okCaption, &dialog);
    buttons.Ok->setObjectName("btOk");
    buttons.Ok->setDefault(true);
    buttons.Cancel = new QPushButton(QString::fromUtf8("Отмена"), &dialog);
    buttons.Cancel->setObjectName("btCancel");
    buttons.Row = new QHBoxLayout;
    buttons.Row->addStretch();
    buttons.Row->addWidget(buttons.Ok);
    buttons.Row->addWidget(buttons.Cancel);
    QObject::connect(buttons.Ok, &QPushButton::clicked, &dialog, std::move(onOk));
    QObject::connect(buttons.Cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.reject(); });
    return buttons;
}
