/*
 * Finds where the check box, icon and label of a row lie, and turns a left press on one of them
 * into calls to the view. The rectangles come from the style, asked with the option the delegate
 * fills for that cell, so they follow the row's own text, font and state. A press goes to the base
 * class first; only then is its point tested against the parts.
 */
#include "ui/instances/FMMainInstanceViewTreeCtrl.h"

#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "ui/instances/FMMainInstanceView.h"

namespace {

// Draws rows as usual and tells where a row's box, icon and label lie.
class CRowPartsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QStyleOptionViewItem OptionFor(const QModelIndex& index, QStyleOptionViewItem option) const
    {
        initStyleOption(&option, index);
        return option;
    }
};

}  // namespace

CFMMainInstanceViewTreeCtrl::CFMMainInstanceViewTreeCtrl(CFMMainInstanceView& view, QWidget* parent)
    : CFMMainViewTreeCtrl(view, parent)
    , m_instanceView(view)
{
    // ItemPartRect casts the delegate back to this type without a check, so no other kind of
    // delegate may be set on this tree.
    setItemDelegate(new CRowPartsDelegate(this));
}

QRect CFMMainInstanceViewTreeCtrl::ItemPartRect(const QModelIndex& item, ItemPart part) const
{
    const QModelIndex cell = item.siblingAtColumn(0);
    if (!cell.isValid() || part == ItemPart::Nowhere)
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(cell);
    option = static_cast<const CRowPartsDelegate*>(itemDelegate())->OptionFor(cell, option);
    const QStyle* s = style();
    switch (part) {
    case ItemPart::CheckBox:
        return s->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
    case ItemPart::Icon:
        return s->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
    default: {
        // The label ends with its text, not with the column.
        QRect label = s->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
        const int margin = s->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, this) + 1;
        // With a margin of 3, a text 40 pixels wide gives a label of 46 in a cell with room for
        // 200; a text too long for the cell keeps the cell's width.
        label.setWidth(std::min(label.width(), option.fontMetrics.horizontalAdvance(option.text) + 2 * margin));
        return label;
    }
    }
}

CFMMainInstanceViewTreeCtrl::ItemPart CFMMainInstanceViewTreeCtrl::HitTestItem(const QModelIndex& item,
                                                                               const QPoint& point) const
{
    for (ItemPart part : {ItemPart::CheckBox, ItemPart::Icon, ItemPart::Label})
        if (ItemPartRect(item, part).contains(point))
            return part;
    return ItemPart::Nowhere;
}

void CFMMainInstanceViewTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    CFMMainViewTreeCtrl::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    const QModelIndex item = indexAt(point).siblingAtColumn(0);
    const ItemPart part = HitTestItem(item, point);
    if (part == ItemPart::Nowhere)
        return;
    // The mark has to flip before ApplyCheckMark, which works from the mark; a press on the icon
    // or label leaves it as it is.
    if (part == ItemPart::CheckBox)
        m_instanceView.SetChecked(item, !m_instanceView.IsChecked(item));
    m_instanceView.ApplyCheckMark(item);
}
