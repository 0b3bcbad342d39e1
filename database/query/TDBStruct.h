#pragma once
// "Структура базы данных": the structure editor of a linked-table set. Until
// the editor itself is built this stands in for it: the caller sets the set
// and the new-table flag and runs it modally as it will run the editor, and
// it returns at once without changing anything. A settable hook lets tests
// see that, and on which set, it was opened.

#include <QDialog>

#include <functional>

class TDataBaseSet;

class TDBStruct : public QDialog {
public:
    explicit TDBStruct(QWidget* parent = nullptr);

    void SetDataBaseSet(TDataBaseSet* set) { FSet = set; }
    TDataBaseSet* DataBaseSet() const { return FSet; }

    // Set by the caller after SetDataBaseSet when the set's table does not
    // exist yet.
    bool NewTable = false;

    // Runs the hook, if any, and returns Cancel without showing anything.
    int exec() override;

    // Called with the editor each time one is run; returns the previous
    // hook. An empty function removes it.
    using OpenHook = std::function<void(TDBStruct&)>;
    static OpenHook SetOpenHook(OpenHook hook);

private:
    TDataBaseSet* FSet = nullptr;
};
