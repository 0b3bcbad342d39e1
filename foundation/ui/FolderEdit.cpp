/*
 * Holds the folder as the edit's text alone; the button's click and direct calls share Browse.
 */
#include "foundation/ui/FolderEdit.h"

#include "foundation/ui/FileChoice.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

FolderEdit::FolderEdit(QWidget* parent) : QWidget(parent), FEdit(new QLineEdit(this)), FButton(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FEdit);
    layout->addWidget(FButton);
    FButton->setText(QStringLiteral("..."));
    FButton->setFocusPolicy(Qt::NoFocus);
    // Focus given to the field as a whole goes on to the edit.
    setFocusProxy(FEdit);
    QObject::connect(FButton, &QToolButton::clicked, this, [this] { Browse(); });
}

QString FolderEdit::Folder() const
{
    return FEdit->text();
}

void FolderEdit::SetFolder(const QString& folder)
{
    FEdit->setText(folder);
}

bool FolderEdit::Browse()
{
    std::optional<QString> chosen = ChooseFolder(FTitle, FEdit->text().trimmed(), this);
    if (!chosen)
        return false;
    FEdit->setText(*chosen);
    // Runs once the edit holds the new folder, so the handler can read it through Folder; a
    // cancelled dialog returned earlier and left the text alone.
    if (OnAfterDialog)
        OnAfterDialog();
    return true;
}
