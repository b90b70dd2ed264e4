#pragma once

#include "core/framework/Object.h"

class CDocument;

// The abstract view: it is told of every change of its document through OnUpdate.
class CView {
public:
    CView() = default;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;
    virtual ~CView();

    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnUpdate(CView* sender, long hint, CObject* hintObject) = 0;
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};
