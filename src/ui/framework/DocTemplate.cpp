/*
 * Makes the view first and the frame around it second, so that the optional decorator is handed a
 * frame that already has its view.
 */
#include "ui/framework/DocTemplate.h"

#include "ui/framework/ChildFrame.h"

CDocTemplate::CDocTemplate(ViewFactory makeView, FrameDecorator decorate)
    : m_makeView(std::move(makeView))
    , m_decorate(std::move(decorate))
{
}

CChildFrame* CDocTemplate::CreateFrame(CFMDoc& doc, CFrameOwner& owner) const
{
    const ViewParts parts = m_makeView(doc);
    auto* frame = new CChildFrame(*this, doc, parts.widget, *parts.view, owner);
    if (m_decorate)
        m_decorate(*frame);
    return frame;
}
