/*
 * Stores an element's address and its two image indices in a tree node's user roles, and draws the
 * node's icon from them. All of it sits in column 0, where the readers look for it.
 */
#include "tools/styleeditor/ElementTreeNodes.h"

#include "foundation/ui/TdmImages.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidgetItem>

namespace {

constexpr int ELEMENT_ROLE = Qt::UserRole;
constexpr int IMAGE_ROLE = Qt::UserRole + 1;
constexpr int STATE_ROLE = Qt::UserRole + 2;

QIcon NodeIcon(int image, int state)
{
    const TdmImages& images = dmImages();
    const int stateWidth = images.ilMapState.Width();
    // With state images 16 wide and item images 16 wide the icon is 32 wide, the item image
    // starting at x 16. The height is that of the item image.
    QPixmap pixmap(stateWidth + images.ilMapItem.Width(), images.ilMapItem.Height());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.drawPixmap(0, 0, images.ilMapState.Image(state));
    painter.drawPixmap(stateWidth, 0, images.ilMapItem.Image(image));
    return QIcon(pixmap);
}

} // namespace

void SetNodeElement(QTreeWidgetItem& node, TMapObj* element)
{
    node.setData(0, ELEMENT_ROLE, QVariant::fromValue(quintptr(element)));
}

TMapObj* NodeElementOf(const QTreeWidgetItem* node)
{
    return node ? reinterpret_cast<TMapObj*>(node->data(0, ELEMENT_ROLE).value<quintptr>()) : nullptr;
}

void SetNodeImages(QTreeWidgetItem& node, int image, int state)
{
    node.setData(0, IMAGE_ROLE, image);
    node.setData(0, STATE_ROLE, state);
    node.setIcon(0, NodeIcon(image, state));
}

int NodeImageOf(const QTreeWidgetItem* node)
{
    // A node whose images were never set gives 0, the toInt of an invalid QVariant.
    return node ? node->data(0, IMAGE_ROLE).toInt() : -1;
}

int NodeStateOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, STATE_ROLE).toInt() : -1;
}
