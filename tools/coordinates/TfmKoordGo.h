#pragma once
// "координаты центра": resident tool window of the coordinate entry, made
// after the log-on and kept to the end of the program; its fields keep
// their values between uses. The main window fills X and Y with the view
// centre, shows it modally and, after OK, centres the view on the point
// entered and, when AddSymbolRequested, places a sign there.
//
// Two pages: the local plane system (X, Y) and geographic latitude and
// longitude, converted through the program's georeference
// (tools/coordinates/GeoReference.h) into X and Y.

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

class TfmKoordGo : public QDialog {
public:
    explicit TfmKoordGo(QWidget* parent = nullptr);

    // The two pages; the local one is current when first shown.
    QTabWidget* PageControl = nullptr;
    QWidget* tsBaseSys = nullptr;
    QWidget* tsGeo = nullptr;
    // X (north) and Y (east) in metres; input and output.
    QDoubleSpinBox* rseKoordX = nullptr;
    QDoubleSpinBox* rseKoordY = nullptr;
    // Latitude ("Ш:") and longitude ("Д:"), 11 characters "ddd" "o"
    // "mm.mmm" "'" with blanks where nothing is typed.
    QLineEdit* meSh = nullptr;
    QLineEdit* meDl = nullptr;
    QToolButton* sbGoTo = nullptr;
    QToolButton* sbAddSymbol = nullptr;
    // The converted X and Y.
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;
    // Set by the caller: 1 puts the focus on X, 2 on Y when shown.
    int FocusField = 1;
    // Output: the window was closed by "добавить знак".
    bool AddSymbolRequested = false;

    // Converts the geographic fields into X and Y and shows them; false
    // (the error shown, nothing changed) when a part is no number or the
    // georeference is undetermined.
    bool sbGoToClick();
    void sbAddSymbolClick();
    void btOkClick();

protected:
    void showEvent(QShowEvent* event) override;
};
