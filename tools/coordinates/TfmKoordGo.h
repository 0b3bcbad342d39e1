#pragma once
// Resident tool window of the coordinate entry, made after the log-on and kept
// to the end of the program. The main window fills it with the view centre,
// shows it modally and, after OK, centres the view on the point entered.
// Only the local-plane entry is here; the geographic page and its
// georeference come with the coordinate tools.

#include <QDialog>

class QDoubleSpinBox;
class QPushButton;
class QToolButton;

class TfmKoordGo : public QDialog {
public:
    explicit TfmKoordGo(QWidget* parent = nullptr);

    // X (north) and Y (east) in metres; input and output.
    QDoubleSpinBox* rseKoordX = nullptr;
    QDoubleSpinBox* rseKoordY = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    QToolButton* sbAddSymbol = nullptr;
    // Set by the caller: 1 puts the focus on X, 2 on Y when shown.
    int FocusField = 1;
    // Output: the window was closed by "добавить знак".
    bool AddSymbolRequested = false;

protected:
    void showEvent(QShowEvent* event) override;
};
