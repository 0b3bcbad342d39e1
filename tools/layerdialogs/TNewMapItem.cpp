#include "tools/layerdialogs/TNewMapItem.h"

#include "foundation/ui/TdmImages.h"
#include "foundation/ui/DialogButtons.h"

#include "ui_TNewMapItem.h"

#include <QIcon>
#include <QListWidget>

namespace {

// A kind's image in ilMapItem: the kinds follow the element images from the
// group's (2) on, in the same order.
constexpr int FIRST_KIND_IMAGE = 2;

} // namespace

const std::array<const char*, NEW_MAP_ITEM_KINDS>& NewMapItemCaptions()
{
    static const std::array<const char*, NEW_MAP_ITEM_KINDS> captions = {
        "Группа слоёв",
        "Растровый слой",
        "Контура",
        "Линии",
        "Условные знаки",
        "Текст",
        "Геодезические точки",
        "Заметки",
        "Сетка координат",
        "Сноски",
        "Оформление по базе данных",
        "Группа слоёв в файле",
        "Изображение",
    };
    return captions;
}

TNewMapItem::TNewMapItem(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TNewMapItem>())
{
    ui->setupUi(this);
    lvItems = ui->lvItems;
    lvItems->setSelectionMode(QAbstractItemView::SingleSelection);
    const ImageList& images = dmImages().ilMapItem;
    lvItems->setIconSize(QSize(images.Width(), images.Height()));
    for (int kind = 0; kind < NEW_MAP_ITEM_KINDS; ++kind)
        lvItems->addItem(new QListWidgetItem(QIcon(images.Image(FIRST_KIND_IMAGE + kind)),
                                             QString::fromUtf8(NewMapItemCaptions()[size_t(kind)])));
    // Every kind in sight at once: the list is short and fixed.
    lvItems->setMinimumHeight(NEW_MAP_ITEM_KINDS * lvItems->sizeHintForRow(0) + 2 * lvItems->frameWidth());

    // "Создать" closes with OK: the caller creates the selected kind.
    const DialogButtonRow buttons = MakeDialogButtons(*this, QString::fromUtf8("Создать"), [this] { accept(); });
    ui->MainLayout->addLayout(buttons.Row);

    // lvItemsDblClick: a double click on a row creates that kind.
    connect(lvItems, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

TNewMapItem::~TNewMapItem() = default;

void TNewMapItem::SetSelectedIndex(int index)
{
    // An index outside the list clears the selection.
    lvItems->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    if (!lvItems->item(index))
        lvItems->clearSelection();
}

int TNewMapItem::GetSelectedIndex() const
{
    const QList<QListWidgetItem*> selected = lvItems->selectedItems();
    return selected.isEmpty() ? -1 : lvItems->row(selected.first());
}
