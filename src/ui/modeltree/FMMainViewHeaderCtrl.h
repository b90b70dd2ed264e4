#pragma once

#include <QHeaderView>

#include <cstdint>

class CFMMainView;
class QMenu;

// The column header of a model-tree window. A right click on a column
// remembers it as the clicked column and shows the "FDMainViewHeader" popup,
// whose commands act on that column.
class CFMMainViewHeaderCtrl : public QHeaderView {
    Q_OBJECT

public:
    explicit CFMMainViewHeaderCtrl(CFMMainView& view, QWidget* parent = nullptr);

    CFMMainView& GetView() const { return m_view; }
    int GetClickedColumn() const { return m_clickedColumn; }
    void SetClickedColumn(int column) { m_clickedColumn = column; }
    // The AI item id recorded for a column; 0 for the main column.
    int32_t GetColumnItemId(int column) const;
    QMenu* GetPopupMenu() const { return m_pPopup; }

    // 32779: runs the AI items picker and adds a column for the chosen item;
    // with every column in use, says so and adds none.
    void OnAddColumn();
    // 32780: removes the clicked column unless it is the main column.
    void OnRemoveColumn();
    // 32781: the property sheet of the clicked column's item; on OK every
    // view of the document hears m_bAIItemsChanged.
    void OnAIItemProperties();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    CFMMainView& m_view;
    int m_clickedColumn = -1;
    QMenu* m_pPopup;
};
