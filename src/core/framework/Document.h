#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/framework/Object.h"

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
    void SetModifiedFlag(bool bModified = true);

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
    // Called after the modified flag has changed, so that the windows can show it.
    virtual void OnModifiedFlagChanged() {}

    // Empties the document and reads the file into it. On failure the
    // document is left empty and GetFileError() says what went wrong, for
    // example "cannot read 'f': file ends early at offset 1234", or, for a
    // file of another kind, "'f' is not a TesselMDI document: " and why.
    virtual bool OnOpenDocument(const std::string& path);
    // Writes the document to `path` without ever losing the file that was
    // there; clears the modified flag only when the save succeeded.
    // Work that the user stops (COperationCancelled, core/framework/Progress)
    // leaves both the way a failure does, and goes on to the caller.
    virtual bool OnSaveDocument(const std::string& path);
    // In UTF-8, with texts from outside quoted by QuotedForMessage.
    const std::string& GetFileError() const { return m_fileError; }
    // What the document's files are called in messages.
    virtual std::string GetFileKind() const { return "document"; }

    // The document's file form. Loading throws CArchiveException for bytes it
    // cannot take, CForeignFileException for bytes that are not of its kind
    // at all, and then holds nothing it read.
    virtual void LoadFromBytes(std::span<const uint8_t> bytes) = 0;
    virtual std::vector<uint8_t> SaveToBytes() = 0;

private:
    std::string m_title;
    std::string m_pathName;
    bool m_bModified = false;
    std::string m_fileError;
    std::vector<CView*> m_views;
};
