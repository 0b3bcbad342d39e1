#pragma once
// The dialog "Связь вложенных объектов": links nested objects of a map
// through their database records. An empty shell until the databases are
// built; the main window makes it for one use, binds it to the open map and
// shows it modally.

#include <QDialog>

class TMap;

class TfmLinkObjects : public QDialog {
public:
    explicit TfmLinkObjects(QWidget* parent = nullptr);

    // The map is not owned; none when no map is open.
    void SetMap(TMap* map) { FMap = map; }
    TMap* Map() const { return FMap; }

private:
    TMap* FMap = nullptr;
};
