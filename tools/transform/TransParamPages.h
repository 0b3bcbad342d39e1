#pragma once
// The parameter pages of the transformation dialog ("Трансформация данных"):
// the page control `pcTransType` with "Простое" (`tsBaseTransfor`, scale,
// shift and rotation) and "По точкам" (`tsMatrix`, four control points in
// each system), and the two `.trp` buttons of the dialog's top bar, which the
// dialog places there itself (the buttons belong to this object).
//
// The pages edit the job's parameter objects in place: Bind gives them the
// job's TTransParam, TMatrixTransParam and kind byte (0 simple, 1 by points);
// none of the three is owned here, and the dialog binds again whenever the
// job is replaced. Handlers store values only while Live is set; ShowParams
// clears it for the fill and restores it afterwards.

#include "tools/transform/TransParam.h"

#include <QTabWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QDoubleSpinBox;
class QFileDialog;
class QToolButton;

// A flat button of the transformation dialog's top bar and tree.
QToolButton* TransformBarButton(QWidget* parent, const char* name, const QString& text, const QString& hint);
// The open or save dialog of a transformation file: title, the file kind's
// filter with "Все файлы", its extension; a save asks before overwriting,
// an open wants an existing file.
void SetUpTransformFileDialog(QFileDialog& dialog, bool save, const QString& title, const QString& filter,
                              const QString& suffix);
class QFileDialog;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QWidget;

// The name last chosen in a `.trp` file dialog; one for the program run,
// empty at start.
std::string& LastParamFile();

class TTransParamPages : public QTabWidget {
public:
    explicit TTransParamPages(QWidget* parent = nullptr);

    // The job's objects; the pages keep the references until the next Bind.
    void Bind(TTransParam& params, TMatrixTransParam& matrix, uint8_t& kind);
    void SetLive(bool live) { FLive = live; }
    bool Live() const { return FLive; }

    // Fills both pages from the bound objects and shows "По точкам" when the
    // kind is 1, else "Простое".
    void ShowParams();
    // Kind ← the page showing; with "По точкам" showing, each system takes
    // the rectangular points from its spin edits when "прямоугольная" is
    // checked and records its system byte. Called before the job or a `.trp`
    // file is saved and when OK is pressed.
    void StoreMatrixPage();

    // The `.trp` transfers behind the two buttons, without the file dialogs.
    // Loading sets the kind by the file's first word (another word loads
    // nothing) and refills the pages; a failed load leaves the parameters as
    // they were and passes the error on. Saving stores the matrix page first,
    // then writes the list of the kind.
    void LoadParamFile(const std::string& fileName);
    void SaveParamFile(const std::string& fileName);

    // The top-bar buttons: "загрузить коэф. трансф..." and
    // "сохранить коэф. трансф...".
    QToolButton* sbTransParamOpen = nullptr;
    QToolButton* sbTransParamSave = nullptr;

    // Shows a file dialog, true on OK. Tests replace it; the default execs it.
    std::function<bool(QFileDialog&)> ShowFileDialog;
    // Called after a `.trp` file was loaded (the pages are refilled by then):
    // the dialog refills the rest of itself from the job.
    std::function<void()> ParamsLoaded;

    // Page "Простое".
    QWidget* tsBaseTransfor = nullptr;
    QDoubleSpinBox* seScX = nullptr;
    QDoubleSpinBox* seScY = nullptr;
    QDoubleSpinBox* sedX = nullptr;
    QDoubleSpinBox* sedY = nullptr;
    QCheckBox* cbOverAngle = nullptr;
    QLineEdit* edGrad = nullptr;
    QLineEdit* edMin = nullptr;
    QLineEdit* edSec = nullptr;
    QLineEdit* edAngle = nullptr;
    QRadioButton* rbtGradus = nullptr;
    QRadioButton* rbtRanian = nullptr;
    QDoubleSpinBox* seAngX = nullptr;
    QDoubleSpinBox* seAngY = nullptr;

    // Page "По точкам". The spin edits go X1, Y1 .. X4, Y4.
    QWidget* tsMatrix = nullptr;
    QRadioButton* rbInputSystemOrto = nullptr;
    QRadioButton* rbInputSystemGeo = nullptr;
    QRadioButton* rbOutputSystemOrto = nullptr;
    QRadioButton* rbOutputSystemGeo = nullptr;
    QStackedWidget* ndInputData = nullptr;
    QStackedWidget* nbOutputData = nullptr;
    std::array<QDoubleSpinBox*, 8> seInPoint{};
    std::array<QDoubleSpinBox*, 8> seOutPoint{};

private:
    void BuildSimplePage();
    void BuildMatrixPage();
    QWidget* BuildSystemBox(const char* title, bool input);
    void FillSimplePage();
    void FillAngleTexts();
    void FillMatrixPage();
    void MarkModified();
    void AngleDmsEdited();
    void AngleRadEdited();
    void AngleFormClicked(bool gradus);
    void ShowAngleForm();
    bool ExecFileDialog(QFileDialog& dialog);
    void sbTransParamOpenClick();
    void sbTransParamSaveClick();
    // Both buttons: the file dialog, LastParamFile, then the transfer.
    void ParamFileClick(bool save);

    TTransParam* FParams = nullptr;
    TMatrixTransParam* FMatrix = nullptr;
    uint8_t* FKind = nullptr;
    bool FLive = false;
};
