#pragma once
// "Печать структуры карты": the printer and the sheet orientation with
// which the layer manager prints the map's structure. Everything chosen here
// goes straight into the program's printer (ThePrinter()), also when the
// dialog is then cancelled; OK only lets the caller print.

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QPushButton;
class QToolButton;

class TfmMapStructPrint : public QDialog {
public:
    explicit TfmMapStructPrint(QWidget* parent = nullptr);
    ~TfmMapStructPrint() override;

    // Shows the dialog modally; true when closed with OK.
    bool Execute();

    // Lists the printers, then synchronises the display. Runs when the
    // dialog is shown.
    void FormActivate();
    // The orientation buttons and the printer list as the printer has them;
    // the orientation buttons do not act meanwhile.
    void SyncDisplay();

    void cbxPrintersChange();
    void btPrintSetupClick();
    void sbListPortClick();
    void sbListLandsClick();

    QComboBox* cbxPrinters = nullptr;
    QPushButton* btPrintSetup = nullptr;
    QToolButton* sbListPort = nullptr;
    QToolButton* sbListLands = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QButtonGroup* FOrientation = nullptr;
    // Lets the orientation buttons act; off while the display is set.
    bool FReady = false;
};
