#pragma once
// The dialog "Тест структуры": checks the store of one layer, or store files
// chosen on disk (FileMode). A least form until the test is built: it keeps
// what it is given, and the test of a layer finds nothing.

#include <QDialog>

class TMapItem;

class TfmMapTest : public QDialog {
public:
    explicit TfmMapTest(QWidget* parent = nullptr);

    // Runs the test on Layer.
    void TestLayer();

    // Not owned.
    TMapItem* Layer = nullptr;
    bool FileMode = false;
};
