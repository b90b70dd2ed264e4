#pragma once

#include <QTreeWidgetItem>

// The kinds of navigator item, told apart by their image index alone.
enum NavigatorItemImage : int {
    kImageDocument = 1,
    kImageDiagramsFolder = 2,
    kImageInstancesFolder = 3,
    kImageConstraintsFolder = 4,
    kImageConceptsFolder = 5,
    kImageDiagram = 10,
    kImageInstance = 11,
    kImageConstraintSet = 12,
    kImageConcept = 13,
};

// One item of the navigator tree: its image index, and the object it stands
// for (the document, a diagram, an instance item, a constraint set or a
// concept; null for a folder), which the image says how to read. Data items
// keep no text: the tree asks for it each time it shows the item, so renames
// appear at the next paint.
class CNavigatorTreeItem : public QTreeWidgetItem {
public:
    CNavigatorTreeItem(int image, void* data);

    int GetImage() const { return m_image; }
    void* GetData() const { return m_pData; }
    bool IsDataItem() const { return m_image >= kImageDiagram; }

    QVariant data(int column, int role) const override;

private:
    int m_image;
    void* m_pData;
};
