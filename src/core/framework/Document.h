#pragma once

#include <string>
#include <vector>

#include "framework/Object.h"

class CView;

// The document side of our document/view layer: title, path, modified flag and
// the views that show the document. Model documents derive from it.
class CDocument : public CObject {
public:
    CDocument() = default;
    ~CDocument() override;

    const std::string& GetTitle() const { return m_title; }
    void SetTitle(std::string title) { m_title = std::move(title); }
    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(std::string path) { m_pathName = std::move(path); }

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }

    // Hands the hint to every view except the sender. A view may close (and
    // leave the list) while the hint goes round; it is then skipped.
    virtual void UpdateAllViews(CView* sender, long hint = 0, CObject* hintObject = nullptr);

    // Empties the document and starts it afresh; false refuses the new document.
    virtual bool OnNewDocument();
    // Frees everything the document holds.
    virtual void DeleteContents() {}

private:
    std::string m_title;
    std::string m_pathName;
    bool m_bModified = false;
    std::vector<CView*> m_views;
};
