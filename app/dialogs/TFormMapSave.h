#pragma once
// The map save dialog "Сохранить карту", as far as the save-as command needs
// it: it proposes the map's file name, lets the user choose a folder and a
// name, and answers the full file name. The file and folder lists and the
// map's name and notes are not here yet.

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class TMap;

class TFormMapSave : public QDialog {
public:
    explicit TFormMapSave(QWidget* parent = nullptr);

    // Remembers the map (not owned) and proposes its file name; none
    // disables the name field.
    void SetMap(TMap* map);
    // Blank after trimming: clears the name field. Otherwise the name field
    // gets the file's name without folder and extension and the folder
    // becomes the file's folder.
    void SetFileName(const std::string& fullName);
    // The name field after the folder, ".map" appended when the name has no
    // extension. A name holding "\" or "/" is taken relative to the folder.
    std::string GetFileName() const;
    const std::string& Folder() const { return FFolder; }

    QLineEdit* edFileName = nullptr;
    QLabel* lbDir = nullptr;
    QPushButton* btBrowse = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* BitBtn3 = nullptr;

private:
    void btBrowseClick();
    void SetFolder(const std::string& folder);

    TMap* FMap = nullptr;
    // Ends with "/" unless empty.
    std::string FFolder;
};
