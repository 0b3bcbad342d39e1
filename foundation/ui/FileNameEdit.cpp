/*
 * Routes the button's click into Browse, which callers can also run directly. The edit's text is
 * the only store of the name, so typing, SetFileName and the dialog all change one value.
 */
#include "foundation/ui/FileNameEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

FileNameEdit::FileNameEdit(QWidget* parent)
    : QWidget(parent), FEdit(new QLineEdit(this)), FButton(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FEdit);
    layout->addWidget(FButton);
    FButton->setText(QStringLiteral("..."));
    FButton->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(FEdit);
    QObject::connect(FButton, &QToolButton::clicked, this, [this] { Browse(); });
}

QString FileNameEdit::FileName() const
{
    return FEdit->text();
}

void FileNameEdit::SetFileName(const QString& name)
{
    FEdit->setText(name);
}

bool FileNameEdit::Browse()
{
    // Works on a copy, so the start path never lands in the settings the form gave through Dialog.
    FileDialogRequest request = FDialog;
    request.StartPath = FEdit->text().trimmed();
    std::optional<QString> chosen = ChooseFile(request, this);
    if (!chosen)
        return false;
    FEdit->setText(*chosen);
    if (OnAfterDialog)
        OnAfterDialog();
    return true;
}
