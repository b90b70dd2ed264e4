/*
 * Keeps a document and its views linked in both directions and carries the document between memory
 * and file. AddView and RemoveView change the list and the view's back pointer together. Opening
 * and saving go through a byte vector that the derived class parses or fills, and both change path
 * and modified flag only once the file step has succeeded.
 */
#include "core/framework/Document.h"

#include <algorithm>

#include "core/framework/Archive.h"
#include "core/framework/FileIO.h"
#include "core/framework/MessageQuoting.h"
#include "core/framework/View.h"

CDocument::~CDocument()
{
    // Views are not owned and may outlive the document, so none may keep a pointer to it.
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
}

void CDocument::AddView(CView* view)
{
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    // A view belongs to one document at a time, so it leaves the old one's list first.
    if (view->m_pDocument)
        view->m_pDocument->RemoveView(view);
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
}

void CDocument::SetModifiedFlag(bool bModified)
{
    if (bModified == m_bModified)
        return;
    m_bModified = bModified;
    OnModifiedFlagChanged();
}

void CDocument::UpdateAllViews(CView* sender, long hint, CObject* hintObject)
{
    // OnUpdate may change m_views, which would invalidate its iterators, so the loop runs over a
    // copy.
    const std::vector<CView*> views = m_views;
    for (CView* view : views) {
        if (view == sender)
            continue;
        if (std::find(m_views.begin(), m_views.end(), view) != m_views.end())
            view->OnUpdate(sender, hint, hintObject);
    }
}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    m_pathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const std::string& path)
{
    m_fileError.clear();
    DeleteContents();
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, m_fileError))
        return false;
    try {
        LoadFromBytes(bytes);
    } catch (const CForeignFileException& e) {
        m_fileError = QuotedForMessage(path, kWholeText) + " is not a " + GetFileKind() + ": " + e.what();
        DeleteContents();
        return false;
    } catch (const CArchiveException& e) {
        m_fileError = "cannot read " + QuotedForMessage(path, kWholeText) + ": " + e.what();
        DeleteContents();
        return false;
    }
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const std::string& path)
{
    m_fileError.clear();
    std::vector<uint8_t> bytes;
    try {
        // The bytes are complete before the file is touched, so a failure here leaves it as it
        // was.
        bytes = SaveToBytes();
    } catch (const CArchiveException& e) {
        m_fileError = "cannot save " + QuotedForMessage(path, kWholeText) + ": " + e.what();
        return false;
    }
    if (!WriteFileAtomically(path, bytes, m_fileError))
        return false;
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}
