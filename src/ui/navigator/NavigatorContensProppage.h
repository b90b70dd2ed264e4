#pragma once

#include <QWidget>

class CFMDoc;
class CNavigatorFinder;
class CNavigatorTreeCtrl;
class CNavigatorTreeItem;
class CObject;
class CView;
class QTreeWidgetItem;

// The navigator's page: one tree that lists, for every open document, its
// diagrams, instances, constraint sets and concepts, each concept with its own
// constraint sets and instances. The tree follows each document through the
// update hints the document sends; a document gets its item at its first hint
// and loses it when it is emptied.
class CNavigatorContensProppage : public QWidget {
    Q_OBJECT

public:
    explicit CNavigatorContensProppage(QWidget* parent = nullptr);

    // The page's title in the pane's tab.
    static QString Title();

    CNavigatorTreeCtrl* GetTreeCtrl() const { return m_pTree; }
    // The find bar above the tree (Edit > Find while the navigator has the
    // focus).
    CNavigatorFinder& GetFinder() const { return *m_pFinder; }

    // Hints other than a CFMDocUpdateContext leave the tree as it is.
    void OnDocumentUpdate(CFMDoc* doc, CView* sender, long hint, CObject* hintObject);
    // The document item shows the document's title; called when it changes.
    void UpdateDocumentTitle(const CFMDoc& doc);

    CNavigatorTreeItem* FindDocumentItem(const CFMDoc* doc) const;
    static CNavigatorTreeItem* FindChildByImage(QTreeWidgetItem* item, int image);
    CNavigatorTreeItem* FindFolder(const CFMDoc* doc, int image) const;
    CNavigatorTreeItem* InsertDocumentItem(CFMDoc* doc);
    void RemoveDocumentItem(const CFMDoc* doc);

    // The text of a data item as the tree shows it; empty for other items.
    QString GetItemText(const CNavigatorTreeItem& item) const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void SyncDiagrams(CFMDoc& doc);
    void SyncInstances(CFMDoc& doc, QTreeWidgetItem* folder, const void* pConcept);
    void SyncConstraintSets(CFMDoc& doc, QTreeWidgetItem* folder, const void* pConcept);
    void SyncConcepts(CFMDoc& doc);
    void SyncConceptFolders(CFMDoc& doc, const void* pConcept, QTreeWidgetItem* conceptItem);

    CNavigatorTreeCtrl* m_pTree;
    CNavigatorFinder* m_pFinder;
};
