#include "instances/FMMainInstanceViewTreeCtrl.h"

#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "instances/FMMainInstanceView.h"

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
    setItemDelegate(new CRowPartsDelegate(this));
}

CFMMainInstanceViewTreeCtrl::ItemPart CFMMainInstanceViewTreeCtrl::HitTestItem(const QModelIndex& item,
                                                                               const QPoint& point) const
{
    const QModelIndex cell = item.siblingAtColumn(0);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(cell);
    if (!cell.isValid() || !option.rect.contains(point))
        return ItemPart::Nowhere;
    option = static_cast<const CRowPartsDelegate*>(itemDelegate())->OptionFor(cell, option);
    const QStyle* s = style();
    if (s->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this).contains(point))
        return ItemPart::CheckBox;
    if (s->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this).contains(point))
        return ItemPart::Icon;
    // The label ends with its text, not with the column.
    QRect label = s->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const int margin = s->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, this) + 1;
    label.setWidth(std::min(label.width(), option.fontMetrics.horizontalAdvance(option.text) + 2 * margin));
    return label.contains(point) ? ItemPart::Label : ItemPart::Nowhere;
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
    if (part == ItemPart::CheckBox)
        m_instanceView.SetChecked(item, !m_instanceView.IsChecked(item));
    m_instanceView.ApplyCheckMark(item);
}
