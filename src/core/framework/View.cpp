/*
 * Unregisters a dying view from its document, if it has one.
 */
#include "core/framework/View.h"

#include "core/framework/Document.h"

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}
