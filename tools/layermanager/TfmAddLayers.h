#pragma once
// Resident tool window "Объединение слоев", made after the log-on and kept
// to the end of the program: it asks how the objects of a sign layer are
// added and keeps the last answer for the next merge.

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TfmAddLayers : public QDialog {
public:
    // The choices of rgAddType.
    enum AddType { PlainMerge = 0, ReplaceSign = 1 };

    explicit TfmAddLayers(QWidget* parent = nullptr);

    // The checked choice of rgAddType (0 or 1).
    int AddTypeIndex() const;
    void SetAddTypeIndex(int index);

    // Owned through Qt parenting.
    QGroupBox* rgAddType = nullptr;
    QButtonGroup* rgAddTypeButtons = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;
};
