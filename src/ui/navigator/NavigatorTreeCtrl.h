#pragma once

#include <QPersistentModelIndex>
#include <QTreeWidget>

#include "ui/dialogs/DynamicPropertySheet.h"

#include <array>
#include <functional>

#include "ui/navigator/NavigatorImages.h"

class CDynamicPropertySheet;
class CFMDoc;
class CNavigatorTreeItem;
class QMenu;

// The navigator's tree. A right click on a diagram, instance or constraint-set
// item (or anywhere while one is selected) shows that kind's popup; a
// double-click opens the item. The commands act on the item that was current
// when the popup opened and call one operation of the item's document.
class CNavigatorTreeCtrl : public QTreeWidget {
    Q_OBJECT

public:
    // The popups by their place in the navigator's menu resource.
    enum Popup : int { kDiagramPopup = 1, kInstancePopup = 2, kConstraintsPopup = 3 };

    // How a popup is shown and how a property sheet runs; both are modal in
    // production and replaced in tests.
    using PopupShower = std::function<void(QMenu& menu, const QPoint& globalPos)>;
    // The configuration file to read (`bSave` false) or write, offering
    // `filter`; empty when the user cancels. And how a message shows.
    using FileNameAsker = std::function<QString(QWidget* parent, bool bSave, const QString& filter)>;
    using MessageShower = std::function<void(QWidget* parent, const QString& text)>;
    // Supplies the text of a data item each time the tree shows it.
    using TextSupplier = std::function<QString(const CNavigatorTreeItem& item)>;

    explicit CNavigatorTreeCtrl(QWidget* parent = nullptr);

    void SetImageList(CNavigatorImageList images);
    QIcon GetImage(int image) const { return NavigatorImage(m_images, image); }
    void SetTextSupplier(TextSupplier supplier) { m_supplyText = std::move(supplier); }
    QString RequestItemText(const CNavigatorTreeItem& item) const;

    static CNavigatorTreeItem* AsItem(QTreeWidgetItem* item);
    // The document the item lies in: the data of the nearest document item at
    // or above it.
    static CFMDoc* GetDocumentOfItem(QTreeWidgetItem* item);

    CNavigatorTreeItem* GetSelectedItem() const;
    CNavigatorTreeItem* GetCurrentItem() const;
    void SetCurrentItem(QTreeWidgetItem* item);
    QMenu* GetPopupMenu(Popup popup) const { return m_popups[std::size_t(popup - 1)]; }

    void SetPopupShower(PopupShower shower) { m_showPopup = std::move(shower); }
    void SetSheetRunner(CPropertySheetRunner runner) { m_runSheet = std::move(runner); }
    void SetFileNameAsker(FileNameAsker ask) { m_askFileName = std::move(ask); }
    void SetMessageShower(MessageShower show) { m_showMessage = std::move(show); }

    // The commands of the popups.
    void OnOpenDiagram();
    void OnDeleteDiagram();
    void OnOpenInstance();
    void OnDeleteInstance();
    void OnInstanceProperties();
    void OnCheckInstance();
    // The instance's counts from a FeatureIDE configuration file, and to one.
    void OnImportConfiguration();
    void OnExportConfiguration();
    void OnOpenConstraints();
    void OnDeleteConstraints();
    void OnConstraintProperties();
    void OnCheckConstraintsSyntax();
    // The double-click: opens the selected item as its folder says.
    void OnDoubleClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void updateGeometries() override;

private:
    QMenu* MakePopup(const char* name, std::initializer_list<int> commands);
    void RunCommand(int commandId);
    bool HitsItem(QTreeWidgetItem* item, const QPoint& pos) const;
    void OnRightButtonDown(const QPoint& pos, const QPoint& globalPos);
    // The current item's document and object, or false when it has either not.
    bool CurrentTarget(CFMDoc*& doc, void*& object) const;
    // Runs the current item's command on its document and object, if it has both.
    template <class Object>
    void OnTarget(const std::function<void(CFMDoc&, Object*)>& command);

    CNavigatorImageList m_images;
    TextSupplier m_supplyText;
    QPersistentModelIndex m_currentItem;
    std::array<QMenu*, 3> m_popups{};
    PopupShower m_showPopup;
    CPropertySheetRunner m_runSheet;
    FileNameAsker m_askFileName;
    MessageShower m_showMessage;
};
