/*
 * Builds the two parameter tabs and carries values between their widgets and the job objects given
 * by Bind. Edits on the simple tab reach TTransParam at once through signal handlers, while the
 * control points stay in their spin edits until StoreMatrixPage collects them. ShowParams goes the
 * other way and fills the widgets with FLive cleared, so the signals raised by the fill store
 * nothing. FLive starts false and a fill only restores its earlier value, so edits are ignored
 * until Bind and SetLive(true) have both been called. The two file buttons share ParamFileClick,
 * which picks a name, runs the transfer and shows errors.
 */
#include "tools/transform/TransParamPages.h"

#include "foundation/geometry/SurveyGeometry.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/core/UiHooks.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The Russian captions pass through here because fromStdString reads the bytes as UTF-8.
QString U(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string S(const QString& s)
{
    return s.toStdString();
}

// Coordinates and shifts are map units of survey maps: large values, kept to
// a millionth so that a value shown and stored again does not drift.
constexpr double COORD_RANGE = 1e10;
constexpr int COORD_DECIMALS = 6;

// The wide range replaces the Qt default of 0 to 99.99, which would clamp survey coordinates and
// refuse negative values. The spin edit rounds whatever it is given to `decimals` places.
QDoubleSpinBox* RealSpin(QWidget* parent, int decimals)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setDecimals(decimals);
    spin->setRange(-COORD_RANGE, COORD_RANGE);
    return spin;
}

// The geographic mask "##0o#0.###'" shows this text while empty.
const char* GEO_MASK_TEXT = "   o  .   '";

// Guards a fill: the handlers see Live cleared, and Live is restored on any
// way out.
struct FillGuard {
    bool& Live;
    // Keeping the earlier value, rather than setting true at the end, lets guards nest: inside
    // ShowParams the guard of FillAngleTexts saves false and puts false back, so the rest of the
    // outer fill stays silent.
    bool Saved;
    explicit FillGuard(bool& live) : Live(live), Saved(live) { Live = false; }
    ~FillGuard() { Live = Saved; }
};

void SetupTrpDialog(QFileDialog& dialog, bool save)
{
    dialog.setObjectName(save ? "sdTransParam" : "odTransParam");
    SetUpTransformFileDialog(dialog, save,
                             save ? U("Сохранить параметры трансформации") : U("Загрузить параметры трансформации"),
                             U("Параметры трансформации (*.trp)"), "trp");
    // The open and save dialogs share one remembered name, so a file just loaded is offered again
    // when saving.
    if (!LastParamFile().empty())
        dialog.selectFile(U(LastParamFile()));
}
} // namespace

QToolButton* TransformBarButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

// The suffix is given without a dot and is added by Qt when the typed name has no extension.
void SetUpTransformFileDialog(QFileDialog& dialog, bool save, const QString& title, const QString& filter,
                              const QString& suffix)
{
    dialog.setWindowTitle(title);
    dialog.setNameFilters({filter, QString::fromUtf8("Все файлы (*.*)")});
    dialog.setDefaultSuffix(suffix);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The option is a negative one: false keeps the question before an existing file is
        // overwritten.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
}

// Returns a reference to a static local, so callers both read the name and assign through it, as
// ParamFileClick does.
std::string& LastParamFile()
{
    static std::string name;
    return name;
}

// The pages have to be built before addTab, since the builders create tsBaseTransfor and tsMatrix.
// Signals raised while building store nothing, because FLive is still false and nothing is bound.
TTransParamPages::TTransParamPages(QWidget* parent) : QTabWidget(parent)
{
    setObjectName("pcTransType");
    BuildSimplePage();
    BuildMatrixPage();
    addTab(tsBaseTransfor, U("Простое"));
    addTab(tsMatrix, U("По точкам"));

    sbTransParamOpen = TransformBarButton(this, "sbTransParamOpen", U("Загрузить коэф."), U("загрузить коэф. трансф..."));
    sbTransParamSave = TransformBarButton(this, "sbTransParamSave", U("Сохранить коэф."), U("сохранить коэф. трансф..."));
    // Until the dialog puts them into its top bar they stay out of sight.
    sbTransParamOpen->hide();
    sbTransParamSave->hide();
    connect(sbTransParamOpen, &QToolButton::clicked, this, [this] { sbTransParamOpenClick(); });
    connect(sbTransParamSave, &QToolButton::clicked, this, [this] { sbTransParamSaveClick(); });
}

// Creates the simple page and connects its edits. The initial widget state agrees with a new
// TTransParam, whose flags select degrees, minutes and seconds: rbtGradus is checked and edAngle
// hidden.
void TTransParamPages::BuildSimplePage()
{
    tsBaseTransfor = new QWidget(this);
    tsBaseTransfor->setObjectName("tsBaseTransfor");
    auto* layout = new QGridLayout(tsBaseTransfor);

    auto* scaleBox = new QGroupBox(U("Масштаб"), tsBaseTransfor);
    auto* scaleLayout = new QGridLayout(scaleBox);
    // Scales show three decimals, so 1.00005 appears as 1.000. The stored scale keeps its full
    // value until the user changes this box.
    seScX = RealSpin(scaleBox, 3);
    seScY = RealSpin(scaleBox, 3);
    scaleLayout->addWidget(new QLabel(U("по X:"), scaleBox), 0, 0);
    scaleLayout->addWidget(seScX, 0, 1);
    scaleLayout->addWidget(new QLabel(U("по Y:"), scaleBox), 1, 0);
    scaleLayout->addWidget(seScY, 1, 1);

    auto* shiftBox = new QGroupBox(U("Смещение"), tsBaseTransfor);
    auto* shiftLayout = new QGridLayout(shiftBox);
    sedX = RealSpin(shiftBox, COORD_DECIMALS);
    sedY = RealSpin(shiftBox, COORD_DECIMALS);
    shiftLayout->addWidget(new QLabel(U("по X:"), shiftBox), 0, 0);
    shiftLayout->addWidget(sedX, 0, 1);
    shiftLayout->addWidget(new QLabel(U("по Y:"), shiftBox), 1, 0);
    shiftLayout->addWidget(sedY, 1, 1);
    cbOverAngle = new QCheckBox(U("после поворота"), shiftBox);
    shiftLayout->addWidget(cbOverAngle, 2, 0, 1, 2);

    auto* angleBox = new QGroupBox(U("Угол поворота"), tsBaseTransfor);
    auto* angleLayout = new QGridLayout(angleBox);
    edGrad = new QLineEdit("000", angleBox);
    edGrad->setMaxLength(3);
    edMin = new QLineEdit("00.00", angleBox);
    edSec = new QLineEdit("00.00", angleBox);
    edAngle = new QLineEdit(angleBox);
    edAngle->hide();
    rbtGradus = new QRadioButton(U("град, мин, сек"), angleBox);
    rbtGradus->setChecked(true);
    rbtRanian = new QRadioButton(U("радианы"), angleBox);
    angleLayout->addWidget(edGrad, 0, 0);
    angleLayout->addWidget(edMin, 0, 1);
    angleLayout->addWidget(edSec, 0, 2);
    angleLayout->addWidget(edAngle, 1, 0, 1, 3);
    angleLayout->addWidget(rbtGradus, 2, 0, 1, 3);
    angleLayout->addWidget(rbtRanian, 3, 0, 1, 3);

    auto* centreBox = new QGroupBox(U("Точка поворота"), tsBaseTransfor);
    auto* centreLayout = new QGridLayout(centreBox);
    seAngX = RealSpin(centreBox, COORD_DECIMALS);
    seAngY = RealSpin(centreBox, COORD_DECIMALS);
    centreLayout->addWidget(new QLabel(U("X:"), centreBox), 0, 0);
    centreLayout->addWidget(seAngX, 0, 1);
    centreLayout->addWidget(new QLabel(U("Y:"), centreBox), 1, 0);
    centreLayout->addWidget(seAngY, 1, 1);

    layout->addWidget(scaleBox, 0, 0);
    layout->addWidget(shiftBox, 0, 1);
    layout->addWidget(angleBox, 1, 0);
    layout->addWidget(centreBox, 1, 1);

    // The member pointer lets one handler serve six fields. FParams is read when the signal
    // arrives, not when it is connected, so a later Bind redirects the edits without reconnecting
    // anything.
    auto bindSpin = [this](QDoubleSpinBox* spin, double TTransParam::*field) {
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, field](double value) {
            if (!FLive || !FParams)
                return;
            FParams->*field = value;
            MarkModified();
        });
    };
    bindSpin(seScX, &TTransParam::ScaleX);
    bindSpin(seScY, &TTransParam::ScaleY);
    bindSpin(sedX, &TTransParam::ShiftX);
    bindSpin(sedY, &TTransParam::ShiftY);
    bindSpin(seAngX, &TTransParam::CentreX);
    bindSpin(seAngY, &TTransParam::CentreY);
    // toggled also fires when FillSimplePage calls setChecked, so the FLive test is what keeps a
    // fill from marking the parameters modified.
    connect(cbOverAngle, &QCheckBox::toggled, this, [this](bool checked) {
        if (!FLive || !FParams)
            return;
        FParams->SetAfterRotation(checked);
        MarkModified();
    });
    // textChanged reports setText as well as typing, so a refill of these fields must run under a
    // FillGuard.
    for (QLineEdit* edit : {edGrad, edMin, edSec})
        connect(edit, &QLineEdit::textChanged, this, [this] { AngleDmsEdited(); });
    connect(edAngle, &QLineEdit::textChanged, this, [this] { AngleRadEdited(); });
    // clicked, unlike toggled, is not raised by setChecked, so filling the page never enters
    // AngleFormClicked.
    connect(rbtGradus, &QRadioButton::clicked, this, [this] { AngleFormClicked(true); });
    connect(rbtRanian, &QRadioButton::clicked, this, [this] { AngleFormClicked(false); });
}

// Builds one system's group box, source when `input` is true and target otherwise, and stores its
// widgets in the matching members. tsMatrix must exist already, as it is the parent. Each box
// parents its own pair of radio buttons, so the two systems are chosen independently.
QWidget* TTransParamPages::BuildSystemBox(const char* title, bool input)
{
    auto* box = new QGroupBox(U(title), tsMatrix);
    box->setObjectName(input ? "grbSystemA" : "gbxSystemB");
    auto* layout = new QVBoxLayout(box);
    auto* orto = new QRadioButton(U("прямоугольная"), box);
    auto* geo = new QRadioButton(U("географическая"), box);
    orto->setObjectName(input ? "rbInputSystemOrto" : "rbOutputSystemOrto");
    geo->setObjectName(input ? "rbInputSystemGeo" : "rbOutputSystemGeo");
    orto->setChecked(true);
    // Nothing converts geographic coordinates, so choosing them would fit on
    // points the page no longer shows: the choice is offered disabled.
    geo->setEnabled(false);
    layout->addWidget(orto);
    layout->addWidget(geo);

    auto* notebook = new QStackedWidget(box);
    notebook->setObjectName(input ? "ndInputData" : "nbOutputData");
    auto* gauss = new QWidget(notebook);
    gauss->setObjectName("Gauss");
    auto* gaussLayout = new QGridLayout(gauss);
    auto* geoPage = new QWidget(notebook);
    geoPage->setObjectName("Geo");
    auto* geoLayout = new QGridLayout(geoPage);
    gaussLayout->addWidget(new QLabel("Xi", gauss), 0, 1);
    gaussLayout->addWidget(new QLabel("Yi", gauss), 0, 2);
    geoLayout->addWidget(new QLabel(U("Ш"), geoPage), 0, 1);
    geoLayout->addWidget(new QLabel(U("Д"), geoPage), 0, 2);
    const char* rows[4] = {"Базовая Т1", "Т2", "Т3", "Т4"};
    // Taken by reference, so the loop below fills the member array itself.
    auto& spins = input ? seInPoint : seOutPoint;
    const char* prefix = input ? "seInPoint" : "seOutPoint";
    // Each system has 4 points with 2 fields, so the source masks are numbered 1 to 8 and the
    // target masks continue with 9 to 16.
    int maskNumber = input ? 1 : 9;
    for (int i = 0; i < 4; ++i) {
        gaussLayout->addWidget(new QLabel(U(rows[i]), gauss), i + 1, 0);
        geoLayout->addWidget(new QLabel(U(rows[i]), geoPage), i + 1, 0);
        for (int c = 0; c < 2; ++c) {
            QDoubleSpinBox* spin = RealSpin(gauss, COORD_DECIMALS);
            // Names count points from 1: i = 0, c = 0 gives seInPointX1, and i = 3, c = 1 in the
            // target box gives seOutPointY4.
            spin->setObjectName(QString("%1%2%3").arg(prefix).arg(c == 0 ? 'X' : 'Y').arg(i + 1));
            // X and Y alternate, so the Y of Т3 (i = 2, c = 1) lands at index 5. FillMatrixPage
            // and StoreMatrixPage rely on the same layout.
            spins[size_t(2 * i + c)] = spin;
            gaussLayout->addWidget(spin, i + 1, c + 1);
            auto* mask = new QLineEdit(QString::fromLatin1(GEO_MASK_TEXT), geoPage);
            mask->setObjectName(QString("MaskEdit%1").arg(maskNumber++));
            // Eleven is the length of GEO_MASK_TEXT.
            mask->setMaxLength(11);
            geoLayout->addWidget(mask, i + 1, c + 1);
        }
    }
    // The order fixes the page indexes that FillMatrixPage selects by: 0 rectangular, 1
    // geographic.
    notebook->addWidget(gauss);
    notebook->addWidget(geoPage);
    layout->addWidget(notebook);

    if (input) {
        rbInputSystemOrto = orto;
        rbInputSystemGeo = geo;
        ndInputData = notebook;
    } else {
        rbOutputSystemOrto = orto;
        rbOutputSystemGeo = geo;
        nbOutputData = notebook;
    }
    return box;
}

// tsMatrix is created first because BuildSystemBox uses it as the parent of both boxes.
void TTransParamPages::BuildMatrixPage()
{
    tsMatrix = new QWidget(this);
    tsMatrix->setObjectName("tsMatrix");
    auto* layout = new QHBoxLayout(tsMatrix);
    layout->addWidget(BuildSystemBox(" Исходная система ", true));
    layout->addWidget(BuildSystemBox(" Конечная система ", false));
}

// Only the addresses are kept, so the three objects must outlive their use here. The widgets are
// not refreshed; ShowParams has to follow to display the new values.
void TTransParamPages::Bind(TTransParam& params, TMatrixTransParam& matrix, uint8_t& kind)
{
    FParams = &params;
    FMatrix = &matrix;
    FKind = &kind;
}

// Does not test FParams itself: each handler that calls it has already returned if nothing is
// bound.
void TTransParamPages::MarkModified()
{
    FParams->SetModified();
}

// Does nothing until all three objects are bound. The guard covers both fills, since setValue,
// setChecked and setText raise the same signals as user edits and would write rounded values back.
void TTransParamPages::ShowParams()
{
    if (!FParams || !FMatrix || !FKind)
        return;
    FillGuard guard(FLive);
    FillSimplePage();
    FillMatrixPage();
    setCurrentWidget(*FKind == 1 ? tsMatrix : tsBaseTransfor);
}

// Expects FParams to be bound and FLive to be cleared, both of which ShowParams ensures.
void TTransParamPages::FillSimplePage()
{
    seScX->setValue(FParams->ScaleX);
    seScY->setValue(FParams->ScaleY);
    sedX->setValue(FParams->ShiftX);
    sedY->setValue(FParams->ShiftY);
    cbOverAngle->setChecked(FParams->GetAfterRotation());
    seAngX->setValue(FParams->CentreX);
    seAngY->setValue(FParams->CentreY);
    FillAngleTexts();
    // The buttons exclude each other, and Qt ignores unchecking the one that is checked. For
    // radians the first call therefore has no effect, and the second checks rbtRanian, which
    // releases rbtGradus.
    rbtGradus->setChecked(FParams->GetAngleInDms());
    rbtRanian->setChecked(!FParams->GetAngleInDms());
    ShowAngleForm();
}

// Needs its own guard because AngleFormClicked calls it while FLive is set. Otherwise the first
// setText would run AngleDmsEdited, which would combine the new degrees with the old minutes and
// seconds.
void TTransParamPages::FillAngleTexts()
{
    // Both forms are written; the refilled texts are not stored back.
    FillGuard guard(FLive);
    int degrees = 0, minutes = 0;
    double seconds = 0;
    RadToDms(FParams->Angle, degrees, minutes, seconds);
    edGrad->setText(QString::number(degrees));
    edMin->setText(QString::number(minutes));
    // The width of 5 pads small values with a blank, 7.5 becoming " 7.50"; AngleDmsEdited trims it
    // before converting.
    edSec->setText(U(Format("%5.2f", seconds)));
    // Only the text is cut to five decimals: 0.5235988 shows as 0.52360 while Angle keeps its full
    // value.
    edAngle->setText(U(Format("%.5f", FParams->Angle)));
}

// Visibility follows the stored flag, not the radio buttons, so the flag has to be set before this
// is called.
void TTransParamPages::ShowAngleForm()
{
    bool dms = FParams->GetAngleInDms();
    edGrad->setVisible(dms);
    edMin->setVisible(dms);
    edSec->setVisible(dms);
    edAngle->setVisible(!dms);
}

void TTransParamPages::FillMatrixPage()
{
    auto fill = [](uint8_t system, QRadioButton* orto, QRadioButton* geo, QStackedWidget* notebook,
                   std::array<TDoublePoint, 4>& points, std::array<QDoubleSpinBox*, 8>& spins) {
        // For a geographic system only the page is switched. The spin edits keep their earlier
        // numbers, and StoreMatrixPage does not read them in that state.
        if (system == 0) {
            orto->setChecked(true);
            notebook->setCurrentIndex(0);
            for (size_t i = 0; i < 4; ++i) {
                spins[2 * i]->setValue(points[i].X);
                spins[2 * i + 1]->setValue(points[i].Y);
            }
        } else {
            geo->setChecked(true);
            notebook->setCurrentIndex(1);
        }
    };
    fill(FMatrix->SourceSystem, rbInputSystemOrto, rbInputSystemGeo, ndInputData, FMatrix->SourcePoints, seInPoint);
    fill(FMatrix->TargetSystem, rbOutputSystemOrto, rbOutputSystemGeo, nbOutputData, FMatrix->TargetPoints,
         seOutPoint);
}

// Runs on each change of any of the three fields and recomputes the whole angle from all of them,
// so half-typed input has to be tolerated.
void TTransParamPages::AngleDmsEdited()
{
    if (!FLive || !FParams)
        return;
    std::string grad = Trim(S(edGrad->text()));
    // Empty degrees or a lone minus sign is the start of typing, so the previous angle stays and
    // no error is shown.
    if (grad.empty() || grad == "-")
        return;
    try {
        double degrees = StrToFloat(grad);
        std::string min = Trim(S(edMin->text()));
        // Blank minutes count as zero, as do blank seconds or a lone point. Degrees "12" with
        // empty minutes and "." for seconds are passed on as 12, 0, 0.
        double minutes = min.empty() ? 0 : StrToFloat(min);
        std::string sec = Trim(S(edSec->text()));
        double seconds = sec.empty() || sec == "." ? 0 : StrToFloat(sec);
        // Assigned only after all three conversions succeed, so a conversion error leaves the
        // previous angle and the modified state unchanged.
        FParams->Angle = DmsToRad(degrees, minutes, seconds);
        MarkModified();
    } catch (const EConvertError& e) {
        ShowError(e.Message());
    }
}

// Stores radians as typed; a conversion error leaves Angle unchanged. The hidden degree fields are
// not updated here, but are refilled when AngleFormClicked switches the form.
void TTransParamPages::AngleRadEdited()
{
    if (!FLive || !FParams)
        return;
    try {
        FParams->Angle = StrToFloat(S(edAngle->text()));
        MarkModified();
    } catch (const EConvertError& e) {
        ShowError(e.Message());
    }
}

// Changes only how the angle is shown: the flag is updated and the texts are rewritten from the
// unchanged Angle. It still counts as a modification, because the flag belongs to the saved
// parameters.
void TTransParamPages::AngleFormClicked(bool gradus)
{
    if (!FLive || !FParams)
        return;
    FParams->SetAngleInDms(gradus ? rbtGradus->isChecked() : !rbtRanian->isChecked());
    MarkModified();
    if (!gradus && FParams->GetAngleInDms())
        return;
    ShowAngleForm();
    FillAngleTexts();
}

// The control point spin edits have no change handlers, so this call is what moves their values
// into FMatrix. With the simple page showing, only the kind is set and the points stay as they
// were; that page's own values were already stored by its handlers.
void TTransParamPages::StoreMatrixPage()
{
    if (!FKind || !FMatrix)
        return;
    if (currentWidget() != tsMatrix) {
        *FKind = 0;
        return;
    }
    *FKind = 1;
    auto store = [](QRadioButton* orto, uint8_t& system, std::array<TDoublePoint, 4>& points,
                    const std::array<QDoubleSpinBox*, 8>& spins) {
        // For a geographic choice only the system byte is recorded, and the points keep their
        // previous values.
        if (!orto->isChecked()) {
            system = 1;
            return;
        }
        system = 0;
        // Reverses the layout used by the fill: spins[4] and spins[5] go to X and Y of points[2],
        // which is Т3.
        for (size_t i = 0; i < 4; ++i) {
            points[i].X = spins[2 * i]->value();
            points[i].Y = spins[2 * i + 1]->value();
        }
    };
    store(rbInputSystemOrto, FMatrix->SourceSystem, FMatrix->SourcePoints, seInPoint);
    store(rbOutputSystemOrto, FMatrix->TargetSystem, FMatrix->TargetPoints, seOutPoint);
}

// If the load throws, the lines after it are skipped, so the kind, the widgets and the
// ParamsLoaded callback are left alone. With an unrecognised first word the kind stays, yet the
// pages are still refilled and the callback still runs.
void TTransParamPages::LoadParamFile(const std::string& fileName)
{
    if (!FParams || !FMatrix || !FKind)
        return;
    uint16_t code = LoadTransParamFile(fileName, *FParams, *FMatrix);
    if (code == TRANS_PARAM_CODE)
        *FKind = 0;
    else if (code == MATRIX_TRANS_PARAM_CODE)
        *FKind = 1;
    ShowParams();
    if (ParamsLoaded)
        ParamsLoaded();
}

void TTransParamPages::SaveParamFile(const std::string& fileName)
{
    if (!FParams || !FMatrix || !FKind)
        return;
    // Has to come before the test of the kind, because it sets the kind from the visible page and
    // collects the points about to be written.
    StoreMatrixPage();
    if (*FKind == 1)
        FMatrix->SaveToFile(fileName);
    else
        FParams->SaveToFile(fileName);
}

bool TTransParamPages::ExecFileDialog(QFileDialog& dialog)
{
    if (ShowFileDialog)
        return ShowFileDialog(dialog);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
}

void TTransParamPages::sbTransParamOpenClick()
{
    ParamFileClick(false);
}

void TTransParamPages::sbTransParamSaveClick()
{
    ParamFileClick(true);
}

// The dialog's selection is tested again after ExecFileDialog, because a ShowFileDialog
// replacement may return true with nothing selected and front() needs at least one entry.
void TTransParamPages::ParamFileClick(bool save)
{
    QFileDialog dialog(this);
    SetupTrpDialog(dialog, save);
    if (!ExecFileDialog(dialog) || dialog.selectedFiles().isEmpty())
        return;
    // Remembered before the transfer, so the next dialog offers this name even if loading or
    // saving fails.
    LastParamFile() = S(dialog.selectedFiles().front());
    // LoadParamFile and SaveParamFile pass errors on; they are caught here so that a failed
    // transfer ends in a message instead of an exception leaving a Qt signal handler.
    try {
        if (save)
            SaveParamFile(LastParamFile());
        else
            LoadParamFile(LastParamFile());
    } catch (const Exception& e) {
        ShowError(e.Message());
    }
}
