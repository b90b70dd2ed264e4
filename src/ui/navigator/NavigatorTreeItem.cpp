/*
 * Serves column 0 from the owning tree, which supplies pictures and data items' texts; the base
 * class answers the rest.
 */
#include "ui/navigator/NavigatorTreeItem.h"

#include "ui/navigator/NavigatorTreeCtrl.h"

CNavigatorTreeItem::CNavigatorTreeItem(int image, void* data) : m_image(image), m_pData(data) {}

QVariant CNavigatorTreeItem::data(int column, int role) const
{
    // The cast is unchecked: these items belong only in a CNavigatorTreeCtrl.
    auto* tree = static_cast<const CNavigatorTreeCtrl*>(treeWidget());
    if (column != 0 || !tree)
        return QTreeWidgetItem::data(column, role);
    if (role == Qt::DecorationRole)
        return tree->GetImage(m_image);
    if (role == Qt::DisplayRole && IsDataItem())
        return tree->RequestItemText(*this);
    return QTreeWidgetItem::data(column, role);
}
