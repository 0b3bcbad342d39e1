/*
 * Asks for a file or folder through an installed hook or, without one, through the Qt dialog. An
 * answer from either source passes the same checks in ChooseFile: default extension first, then
 * existence, then the prompts. An empty result means that nothing was chosen or a check turned the
 * choice down.
 */
#include "foundation/ui/FileChoice.h"

#include "platform/core/UiHooks.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

// Returned by reference, so the same slot serves both the call in ChooseFile and the replacement
// in SetFileChoiceHook.
FileChoiceHook& FileHook()
{
    static FileChoiceHook hook;
    return hook;
}

FolderChoiceHook& FolderHook()
{
    static FolderChoiceHook hook;
    return hook;
}

// The name with the default extension when it has none of its own.
QString WithDefaultExt(const QString& name, const QString& ext)
{
    // Any suffix counts: "plan.v2" already has "v2" and stays unchanged.
    if (name.isEmpty() || ext.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + '.' + ext;
}

} // namespace

QString QtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList out;
    // Takes description and pattern in pairs and drops an unpaired last part. "Text|*.txt;*.dat"
    // becomes "Text (*.txt *.dat)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        // The dialog takes its patterns from the last brackets of the
        // description, so they must be the pattern itself.
        const QString bracketed = '(' + QString(pattern).replace(';', ' ') + ')';
        if (!description.endsWith(bracketed))
            description += ' ' + bracketed;
        out << description;
    }
    return out.join(QStringLiteral(";;"));
}

std::optional<QString> ChooseFile(const FileDialogRequest& request, QWidget* parent)
{
    std::optional<QString> chosen;
    if (FileHook()) {
        chosen = FileHook()(request);
    } else {
        QFileDialog dialog(parent, request.Title, request.StartPath, QtFileFilter(request.Filter));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.DefaultExt);
        const QStringList filters = dialog.nameFilters();
        // FilterIndex counts from 1; a value outside the list leaves the dialog's own first
        // choice.
        if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
            dialog.selectNameFilter(filters[request.FilterIndex - 1]);
        // A folder as start path only sets where the dialog opens; anything else is also
        // preselected as the file.
        if (!request.StartPath.isEmpty() && !QFileInfo(request.StartPath).isDir())
            dialog.selectFile(request.StartPath);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().front();
    }
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    QString name = WithDefaultExt(*chosen, request.DefaultExt);
    // Tested on the completed name, so the prompts speak of the file that the caller will really
    // get.
    const bool exists = QFileInfo::exists(name);
    if (request.MustExist && !exists) {
        ShowWarning(("Файл " + name + " не найден.").toStdString());
        return std::nullopt;
    }
    if (request.CreatePrompt && !exists &&
        !ConfirmOkCancel(("Файл " + name + " не существует. Создать?").toStdString()))
        return std::nullopt;
    if (request.OverwritePrompt && exists &&
        !ConfirmOkCancel(("Файл " + name + " уже существует. Заменить?").toStdString()))
        return std::nullopt;
    return name;
}

std::optional<QString> ChooseFolder(const QString& title, const QString& startFolder, QWidget* parent)
{
    std::optional<QString> chosen;
    if (FolderHook())
        chosen = FolderHook()(title, startFolder);
    else
        chosen = QFileDialog::getExistingDirectory(parent, title, startFolder);
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    return chosen;
}

FileChoiceHook SetFileChoiceHook(FileChoiceHook hook)
{
    // The former hook goes back to the caller, who can install it again later.
    FileChoiceHook old = std::move(FileHook());
    FileHook() = std::move(hook);
    return old;
}

FolderChoiceHook SetFolderChoiceHook(FolderChoiceHook hook)
{
    FolderChoiceHook old = std::move(FolderHook());
    FolderHook() = std::move(hook);
    return old;
}
