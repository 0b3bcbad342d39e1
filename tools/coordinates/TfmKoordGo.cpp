/*
 * Builds a dialog that takes a point either as plane X and Y or as latitude and longitude, and
 * hands it back in the two spin boxes. The geographic page works through sbGoToClick, which parses
 * both angles, converts them and writes the result to the labels and to the spin boxes of the
 * other page, so the caller reads one pair of fields whichever page was used. OK on that page and
 * the add-sign button run the conversion first and close the dialog only when it succeeds.
 * AddSymbolRequested tells these two ways of closing apart and is cleared whenever the program
 * shows the dialog.
 */
#include "tools/coordinates/TfmKoordGo.h"

#include "foundation/persistence/TextHelpers.h"
#include "platform/core/Exception.h"
#include "platform/core/UiHooks.h"
#include "tools/coordinates/GeoReference.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Survey coordinates of the plans the program serves stay well inside
// this; the spin boxes need some bound.
constexpr double KOORD_LIMIT = 1e9;
constexpr double KOORD_STEP = 100;
// Three places of degrees (or a sign), "o", minutes with up to three
// decimals, "'"; unfilled places read as blanks, so that the parts stay at
// their character positions.
const char* const ANGLE_MASK = "##9o#9.###'; ";

QDoubleSpinBox* MakeKoordEdit(QWidget* parent, const char* name)
{
    auto* edit = new QDoubleSpinBox(parent);
    edit->setObjectName(name);
    // Set explicitly because a new spin box accepts only 0 to 99.99, and setValue silently clamps
    // to the range.
    edit->setRange(-KOORD_LIMIT, KOORD_LIMIT);
    // Values are rounded to two places as they are set, so a converted X of 1234.5678 reaches the
    // caller as 1234.57.
    edit->setDecimals(2);
    edit->setSingleStep(KOORD_STEP);
    return edit;
}

QLineEdit* MakeAngleEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setInputMask(ANGLE_MASK);
    return edit;
}

QToolButton* MakeToolButton(QWidget* parent, const char* name, const char* hint, const char* text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(QString::fromUtf8(hint));
    button->setText(QString::fromUtf8(text));
    return button;
}

QLabel* MakeResultLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TfmKoordGo::TfmKoordGo(QWidget* parent) : QDialog(parent)
{
    setObjectName("fmKoordGo");
    setWindowTitle(QString::fromUtf8("координаты центра"));
    // A fixed border and no system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    // The pages are made without a parent; addTab passes them to the tab widget, which then owns
    // them.
    tsBaseSys = new QWidget;
    tsBaseSys->setObjectName("tsBaseSys");
    tsGeo = new QWidget;
    tsGeo->setObjectName("tsGeo");
    PageControl->addTab(tsBaseSys, QString::fromUtf8("Местная СК"));
    PageControl->addTab(tsGeo, QString::fromUtf8("Географические"));

    rseKoordX = MakeKoordEdit(tsBaseSys, "rseKoordX");
    rseKoordY = MakeKoordEdit(tsBaseSys, "rseKoordY");
    auto* local = new QFormLayout(tsBaseSys);
    local->addRow("X:", rseKoordX);
    local->addRow("Y:", rseKoordY);

    meSh = MakeAngleEdit(tsGeo, "meSh");
    meDl = MakeAngleEdit(tsGeo, "meDl");
    sbGoTo = MakeToolButton(tsGeo, "sbGoTo", "перейти на точку", "→");
    sbAddSymbol = MakeToolButton(tsGeo, "sbAddSymbol", "добавить знак", "+");
    Label5 = MakeResultLabel(tsGeo, "Label5");
    Label6 = MakeResultLabel(tsGeo, "Label6");
    // This layout and the next two get an owner when addLayout puts them into the page's own
    // layout.
    auto* angles = new QFormLayout;
    angles->addRow(QString::fromUtf8("Ш:"), meSh);
    angles->addRow(QString::fromUtf8("Д:"), meDl);
    auto* geoButtons = new QVBoxLayout;
    geoButtons->addWidget(sbGoTo);
    geoButtons->addWidget(sbAddSymbol);
    auto* results = new QFormLayout;
    results->addRow("X:", Label5);
    results->addRow("Y:", Label6);
    auto* geo = new QHBoxLayout(tsGeo);
    geo->addLayout(angles);
    geo->addLayout(geoButtons);
    geo->addLayout(results);

    btOk = new QPushButton("OK", this);
    btOk->setObjectName("btOk");
    btOk->setDefault(true);
    btCancel = new QPushButton(QString::fromUtf8("Отмена"), this);
    btCancel->setObjectName("btCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);
    // Holds the window at its size hint: the user cannot resize it, and it grows when a result
    // label needs more room.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(btCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(sbGoTo, &QToolButton::clicked, this, [this] { sbGoToClick(); });
    connect(sbAddSymbol, &QToolButton::clicked, this, [this] { sbAddSymbolClick(); });
}

bool TfmKoordGo::sbGoToClick()
{
    // Left unset until GeoToLocalXY fills them; a failed parse or conversion returns before they
    // are read.
    double x, y;
    try {
        // displayText keeps the blanks of unfilled places, which text() would strip: "55 o30.500'"
        // would become "55o30.500'" and the minutes would move one position to the left.
        const double b = MaskedAngleToRad(meSh->displayText().toStdString());
        const double l = MaskedAngleToRad(meDl->displayText().toStdString());
        GeoToLocalXY(b, l, x, y);
    } catch (const Exception& e) {
        ShowError(e.what());
        return false;
    }
    Label5->setText(QString::fromStdString(FloatStr("%.2n", x)));
    Label6->setText(QString::fromStdString(FloatStr("%.2n", y)));
    rseKoordX->setValue(x);
    rseKoordY->setValue(y);
    return true;
}

void TfmKoordGo::sbAddSymbolClick()
{
    if (!sbGoToClick())
        return;
    // Reached only after a successful conversion, so a failed one leaves the dialog open and the
    // flag as it was.
    AddSymbolRequested = true;
    accept();
}

// On the local page the spin boxes already hold the point, so nothing is converted and angles
// typed on the other page are ignored. The flag is then still false from the last show.
void TfmKoordGo::btOkClick()
{
    // A geographic entry that does not convert keeps the dialog open, so
    // that the view is not moved to the point shown before.
    if (PageControl->currentWidget() == tsGeo) {
        if (!sbGoToClick())
            return;
        AddSymbolRequested = false;
    }
    accept();
}

void TfmKoordGo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored; they must not clear the flag or move the focus in the middle of an entry.
    if (event->spontaneous())
        return;
    AddSymbolRequested = false;
    // The dialog keeps its last page between uses, so it can open on the geographic one, where the
    // focus is left alone. A FocusField other than 2 selects X.
    if (PageControl->currentWidget() == tsBaseSys)
        (FocusField == 2 ? rseKoordY : rseKoordX)->setFocus();
}
