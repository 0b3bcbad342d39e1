#pragma once
// The open and folder dialogs of the program, asked through one place so
// that every file button builds its dialog the same way and tests can answer
// in place of the user. Filters come in the stored form of the settings and
// forms: "Описание (*.ext)|*.ext|Все файлы (*.*)|*.*".

#include <QString>
#include <functional>
#include <optional>

class QWidget;

struct FileDialogRequest {
    QString Title;
    QString Filter;          // description|pattern pairs, "|"-separated
    int FilterIndex = 1;     // one-based, as the forms number them
    QString DefaultExt;      // without the dot; added to a typed name without one
    QString StartPath;       // the file or folder the dialog starts at
    bool MustExist = false;  // path and file must exist
    bool CreatePrompt = false;    // a typed name that does not exist is confirmed
    bool OverwritePrompt = false; // an existing file is confirmed
};

// The chosen file, or nothing when the user cancelled.
std::optional<QString> ChooseFile(const FileDialogRequest& request, QWidget* parent = nullptr);
// The chosen folder, or nothing when the user cancelled.
std::optional<QString> ChooseFolder(const QString& title, const QString& startFolder, QWidget* parent = nullptr);

// The filter in the form of the platform's file dialog ("A (*.a);;B (*.b)").
QString QtFileFilter(const QString& filter);

// Tests answer the dialogs here; an empty function puts the real dialogs
// back. Each returns the previous hook.
using FileChoiceHook = std::function<std::optional<QString>(const FileDialogRequest&)>;
using FolderChoiceHook = std::function<std::optional<QString>(const QString& title, const QString& startFolder)>;
FileChoiceHook SetFileChoiceHook(FileChoiceHook hook);
FolderChoiceHook SetFolderChoiceHook(FolderChoiceHook hook);
