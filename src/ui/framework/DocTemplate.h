#pragma once

#include <functional>

class CChildFrame;
class CFMDoc;
class CFrameOwner;
class CView;
class QWidget;

// Pairs the document with one kind of view and the frame that hosts it. The
// view comes as a widget that is also a view of the document.
class CDocTemplate {
public:
    struct ViewParts {
        QWidget* widget = nullptr;
        CView* view = nullptr;
    };
    using ViewFactory = std::function<ViewParts(CFMDoc& doc)>;
    // Adds what a kind of frame adds around the view (a toolbar, say).
    using FrameDecorator = std::function<void(CChildFrame& frame)>;

    CDocTemplate(ViewFactory makeView, FrameDecorator decorate = {});

    // A new frame with a new view of `doc`; the caller shows it and runs the
    // view's initial update.
    CChildFrame* CreateFrame(CFMDoc& doc, CFrameOwner& owner) const;

private:
    ViewFactory m_makeView;
    FrameDecorator m_decorate;
};
