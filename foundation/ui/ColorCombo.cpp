/*
 * Fills a combo box with sixteen fixed colours whose values travel as item data, so reading the
 * choice never parses a caption. SetColor selects the matching entry or puts the value into one
 * extra entry behind them, and Color reads back the data of the current entry. Table order and
 * item index must stay equal, because CUSTOM_INDEX rests on the table size.
 */
#include "foundation/ui/ColorCombo.h"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <array>

namespace {
struct StandardColor {
    uint32_t Value; // 0x00BBGGRR
    const char* Name;
};

// The order is the one users know from the colour lists of the system.
constexpr std::array<StandardColor, 16> STANDARD_COLORS{{
    {0x000000, "Черный"},
    {0x000080, "Бордовый"},
    {0x008000, "Зеленый"},
    {0x008080, "Оливковый"},
    {0x800000, "Темно-синий"},
    {0x800080, "Фиолетовый"},
    {0x808000, "Сине-зеленый"},
    {0x808080, "Серый"},
    {0xC0C0C0, "Серебристый"},
    {0x0000FF, "Красный"},
    {0x00FF00, "Салатовый"},
    {0x00FFFF, "Желтый"},
    {0xFF0000, "Синий"},
    {0xFF00FF, "Пурпурный"},
    {0xFFFF00, "Голубой"},
    {0xFFFFFF, "Белый"},
}};

constexpr int SWATCH_SIZE = 14;

QIcon SwatchIcon(uint32_t color)
{
    QPixmap pixmap(SWATCH_SIZE, SWATCH_SIZE);
    // Red is the lowest byte: 0x000080 becomes QColor(128, 0, 0), a dark red.
    pixmap.fill(QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF)));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // A one-pixel outline covers one pixel more than the given size, so 13 reaches the last column
    // of 14.
    painter.drawRect(0, 0, SWATCH_SIZE - 1, SWATCH_SIZE - 1);
    return QIcon(pixmap);
}

// The own entry of a colour outside the sixteen follows them; there is at most one.
constexpr int CUSTOM_INDEX = int(STANDARD_COLORS.size());
} // namespace

ColorCombo::ColorCombo(QWidget* parent) : QComboBox(parent)
{
    for (const StandardColor& color : STANDARD_COLORS)
        addItem(SwatchIcon(color.Value), QString::fromUtf8(color.Name), QVariant::fromValue(color.Value));
    setCurrentIndex(0);
}

void ColorCombo::SetColor(uint32_t color)
{
    for (int i = 0; i < CUSTOM_INDEX; ++i) {
        // Compares all 32 bits, so a value with a non-zero top byte gets the extra entry.
        if (itemData(i).value<uint32_t>() == color) {
            setCurrentIndex(i);
            return;
        }
    }
    // Eight upper-case hex digits: 0x12ab34 reads "$0012AB34".
    const QString name = QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
    // The extra entry is reused, so SetColor keeps the list at 17 at most. If it is already
    // current, the index does not change and currentIndexChanged is not emitted.
    if (count() > CUSTOM_INDEX) {
        setItemIcon(CUSTOM_INDEX, SwatchIcon(color));
        setItemText(CUSTOM_INDEX, name);
        setItemData(CUSTOM_INDEX, QVariant::fromValue(color));
    } else {
        addItem(SwatchIcon(color), name, QVariant::fromValue(color));
    }
    setCurrentIndex(CUSTOM_INDEX);
}

uint32_t ColorCombo::Color() const
{
    const int index = currentIndex();
    return index < 0 ? 0 : itemData(index).value<uint32_t>();
}
