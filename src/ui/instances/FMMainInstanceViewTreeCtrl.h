#pragma once

#include "ui/modeltree/FMMainViewTreeCtrl.h"

class CFMMainInstanceView;

// The tree control of an instance window. A left click on a row's check box
// toggles the box; a click on the box, the icon or the label then has the
// view bring the counts in line with the box.
class CFMMainInstanceViewTreeCtrl : public CFMMainViewTreeCtrl {
    Q_OBJECT

public:
    explicit CFMMainInstanceViewTreeCtrl(CFMMainInstanceView& view, QWidget* parent = nullptr);

    // Where a point lies on the main column's cell of a row.
    enum class ItemPart { Nowhere, CheckBox, Icon, Label };
    ItemPart HitTestItem(const QModelIndex& item, const QPoint& point) const;
    // Where a part of the row lies, in viewport coordinates; empty for
    // Nowhere or an invalid item.
    QRect ItemPartRect(const QModelIndex& item, ItemPart part) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    CFMMainInstanceView& m_instanceView;
};
