#pragma once
// The view set-up of a raster catalogue, "Парметры просмотра": how the
// catalogue draws the sheet frames, the sheet nomenclature labels, the
// coordinate grid and the 1:500 subdivision grid. The caller sets the
// catalogue, shows the dialog modally and, on OK, saves the catalogue to the
// layer's file (EditRasterView does all of it). OK changes the catalogue in
// place; Cancel leaves it untouched. With no catalogue set the dialog loads
// and stores nothing.

#include "foundation/drawing/TFontDesc.h"

#include <QDialog>

#include <functional>
#include <memory>

class QButtonGroup;
class QFontDialog;
class QShowEvent;
class TRastr;
class TRastrLayer;

namespace Ui {
class TViewSetup;
}

class TViewSetup : public QDialog {
public:
    // FormCreate: the controls, no catalogue yet.
    explicit TViewSetup(QWidget* parent = nullptr);
    ~TViewSetup() override;

    // Not owned.
    void SetRastr(TRastr* rastr) { FRastr = rastr; }
    TRastr* Rastr() const { return FRastr; }

    // Fills the controls from the catalogue; runs on each show.
    void FormActivate();
    // Writes the controls to the catalogue, marks it modified and closes
    // with OK.
    void btOkClick();
    // Both "Шрифт..." buttons: the font dialog edits the working copy of the
    // label font.
    void BitBtn1Click();

    // The working copy of the label font while the dialog is open.
    const TFontDesc& LabelFont() const { return FLabelFont; }

    // Runs the font dialog; true when the user confirmed it. Tests replace
    // it; by default the dialog runs modally.
    std::function<bool(QFontDialog&)> ExecFontDialog;

    std::unique_ptr<Ui::TViewSetup> ui;
    // The radio groups and line-style button groups; ids are the indexes.
    QButtonGroup* rgMode = nullptr;
    QButtonGroup* rgKGMode = nullptr;
    QButtonGroup* rgNamePol = nullptr;
    QButtonGroup* BorderStyles = nullptr;
    QButtonGroup* GridStyles = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TRastr* FRastr = nullptr;
    TFontDesc FLabelFont;
};

// "Оформление..." of a raster layer: when the layer has a catalogue file,
// the catalogue (loaded first when it is not yet) is shown in the view
// set-up through Exec (null: a plain modal run); on OK it is saved to the
// layer's file. True when the catalogue was saved. A catalogue that cannot
// be read or written is reported to the user.
bool EditRasterView(TRastrLayer& layer, QWidget* parent, const std::function<int(QDialog&)>& exec);
