/*
 * Edits a grid layer: LoadItem copies its type, system name, start, steps and counts into the
 * page, and StoreItem writes them back. Both let the base class handle the common fields first,
 * then stop if GetGrid finds that the element is no grid. The counts are whole numbers in the
 * layer but pass through spin boxes that hold doubles, so RoundedCount converts them on the way
 * back.
 */
#include "tools/layerdialogs/TMapGridParam.h"

#include "mapmodel/layers/TMapGrid.h"

#include "ui_TMapGridParam.h"

#include <QComboBox>
#include <QLineEdit>
#include <QDoubleSpinBox>
#include <QRadioButton>

#include <cmath>
#include <limits>

namespace {
// A count as the edit holds it, rounded; the spin box's range is wider than
// the field, so a count beyond it is held at the field's limit.
int32_t RoundedCount(double value)
{
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    // Checked before the cast, because converting a double outside the int32_t range is undefined;
    // 3e9 gives 2147483647.
    if (rounded >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(rounded);
}
} // namespace

TMapGridParam::TMapGridParam(QWidget* parent) : TMapItemParam(parent), ui(std::make_unique<Ui::TMapGridParam>())
{
    setObjectName("MapGridParam");
    QWidget* page = AddParamPage();
    ui->setupUi(page);
    setWindowTitle(page->windowTitle());
    // The combo box has to be editable in the form, since lineEdit() is null otherwise.
    ui->cbNameSystem->lineEdit()->setMaxLength(GRID_SYSTEM_NAME_CAPACITY);
    FGridType = std::make_unique<ButtonChoice>(std::initializer_list<std::pair<QAbstractButton*, int>>{
        {ui->rbPlanGrid, GRID_PLAN_SHEETS}, {ui->rbCoordGrid, GRID_COORDINATES}});
}

TMapGridParam::~TMapGridParam() = default;

TMapGrid* TMapGridParam::GetGrid() const
{
    return dynamic_cast<TMapGrid*>(Item());
}

void TMapGridParam::LoadItem()
{
    TMapItemParam::LoadItem();
    TMapGrid* grid = GetGrid();
    if (!grid)
        return;
    FGridType->Load(grid->GridType);
    ui->cbNameSystem->setEditText(QString::fromStdString(grid->SystemName.Text()));
    ui->seStartX->setValue(grid->StartX);
    ui->seStartY->setValue(grid->StartY);
    ui->seStepX->setValue(grid->StepX);
    ui->seStepY->setValue(grid->StepY);
    ui->seCountX->setValue(grid->CountX);
    ui->seCountY->setValue(grid->CountY);
}

void TMapGridParam::StoreItem()
{
    TMapItemParam::StoreItem();
    TMapGrid* grid = GetGrid();
    if (!grid)
        return;
    grid->GridType = uint8_t(FGridType->Stored());
    // left() counts UTF-16 units, so the limit applies to the typed text and not to the bytes of
    // its UTF-8 form.
    grid->SystemName.SetText(ui->cbNameSystem->currentText().left(GRID_SYSTEM_NAME_CAPACITY).toStdString());
    grid->StartX = ui->seStartX->value();
    grid->StartY = ui->seStartY->value();
    grid->StepX = ui->seStepX->value();
    grid->StepY = ui->seStepY->value();
    grid->CountX = RoundedCount(ui->seCountX->value());
    grid->CountY = RoundedCount(ui->seCountY->value());
}
