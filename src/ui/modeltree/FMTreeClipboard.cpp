/*
 * Turns subtrees of the model into MIME data and back for the Clipboard and for drags. Copy, Cut
 * and drag data are all filled by ClipData, and each paste, as well as each drop that copies, ends
 * in Paste, which inserts the bytes, announces the change to the views and selects the result.
 * Only a drop whose CSubtreeDragData still knows its source moves the element itself, through the
 * document. Each entry point checks for a document first, because a closed window has none.
 */
#include "ui/modeltree/FMTreeClipboard.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMimeData>

#include "core/document/EditRules.h"
#include "core/document/EditStepScope.h"
#include "core/document/FMDoc.h"
#include "core/document/SubtreeClip.h"
#include "ui/modeltree/EditRefusalText.h"
#include "ui/modeltree/FMMainView.h"
#include "ui/modeltree/FMMainViewCommands.h"
#include "ui/modeltree/FMMainViewTreeCtrl.h"
#include "ui/resources/CommandAction.h"
#include "ui/resources/Commands.h"
#include "ui/resources/StringTable.h"

namespace {

// A drag's data also says where the subtree came from, for a move within
// that document; it holds while the model stands as it stood then.
class CSubtreeDragData : public QMimeData {
    Q_OBJECT

public:
    CSubtreeDragData(CFMDoc& doc, CFMElement& element)
        : m_pDoc(&doc)
        , m_pElement(&element)
        , m_modelVersion(doc.GetModelVersion())
    {
    }

    CFMElement* SourceIn(const CFMDoc& doc) const
    {
        // The version is taken when the drag starts. If it was 7 then and is 8 at the drop, the
        // answer is null, and the drop pastes the carried bytes instead of moving, even without
        // Ctrl.
        return &doc == m_pDoc && doc.GetModelVersion() == m_modelVersion ? m_pElement : nullptr;
    }

private:
    // Only compared by address, never followed, so it may outlive the document.
    const CFMDoc* m_pDoc;
    // May dangle once the model changes, so it must be reached through SourceIn only.
    CFMElement* m_pElement;
    uint64_t m_modelVersion;
};

// Fills and returns the object it was given, so the caller chooses its class: plain for the
// Clipboard, CSubtreeDragData for a drag.
QMimeData* ClipData(CFMElement& e, QMimeData* data)
{
    const std::vector<uint8_t> clip = CopySubtree(e);
    // This QByteArray constructor copies the bytes, which it must, as `clip` ends with this
    // function.
    data->setData(QString::fromLatin1(CFMTreeClipboard::kMimeType),
                  QByteArray(reinterpret_cast<const char*>(clip.data()), qsizetype(clip.size())));
    return data;
}

const CSubtreeDragData* DragData(const QMimeData& data)
{
    // Null for data that is not this class, such as a drag from another run of the program;
    // callers then have only the bytes to go by.
    return qobject_cast<const CSubtreeDragData*>(&data);
}

std::vector<uint8_t> ClipOf(const QMimeData& data)
{
    const QByteArray bytes = data.data(QString::fromLatin1(CFMTreeClipboard::kMimeType));
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

CFMTreeClipboard::CFMTreeClipboard(CFMMainView& view) : QObject(&view), m_view(view)
{
    // The Edit menu's entries carry the keys and run the active window's.
    auto make = [this](int id, void (CFMTreeClipboard::*handler)()) {
        QAction* action = MakeCommandAction(id, this);
        action->setShortcuts({});
        m_view.addAction(action);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    m_cut = make(ID_EDIT_CUT, &CFMTreeClipboard::OnCut);
    m_copy = make(ID_EDIT_COPY, &CFMTreeClipboard::OnCopy);
    m_paste = make(ID_EDIT_PASTE, &CFMTreeClipboard::OnPaste);
    // The selection model is fetched once, so the tree must have its model by now: a later
    // setModel would bring a new selection model that this connection does not follow.
    connect(m_view.GetTreeCtrl()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CFMTreeClipboard::UpdateActions);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CFMTreeClipboard::UpdateActions);
    UpdateActions();
}

void CFMTreeClipboard::UpdateActions()
{
    // A closed window is let go by its document before it is freed, and the
    // clipboard still reaches it: its rows may name elements freed since.
    if (!m_view.GetDocument()) {
        for (QAction* action : {m_cut, m_copy, m_paste})
            action->setEnabled(false);
        return;
    }
    const CFMElement* selected = m_view.GetSelectedElement();
    const bool bCopyable = selected && !IsMirrored(selected);
    m_cut->setEnabled(bCopyable);
    m_copy->setEnabled(bCopyable);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    m_paste->setEnabled(data && data->hasFormat(QString::fromLatin1(kMimeType)));
}

QAction* CFMTreeClipboard::Action(int commandId) const
{
    switch (commandId) {
    case ID_EDIT_CUT:
        return m_cut;
    case ID_EDIT_COPY:
        return m_copy;
    case ID_EDIT_PASTE:
        return m_paste;
    default:
        return nullptr;
    }
}

// Gives the element for Copy or Cut, or null once the user has been told why not. A window without
// a document counts as having nothing selected.
CFMElement* CFMTreeClipboard::SelectedToCopy()
{
    CFMElement* selected = m_view.GetDocument() ? m_view.GetSelectedElement() : nullptr;
    if (!selected)
        m_view.ShowMessage(LoadString(kIdsNoElementSelected));
    else if (IsMirrored(selected))
        m_view.ShowMessage(LoadString(kIdsEditMirror));
    else
        return selected;
    return nullptr;
}

void CFMTreeClipboard::OnCopy()
{
    if (CFMElement* e = SelectedToCopy())
        QGuiApplication::clipboard()->setMimeData(ClipData(*e, new QMimeData));
}

// The deletion is the Delete command's, in a step of the Cut's name.
void CFMTreeClipboard::OnCut()
{
    CFMElement* e = SelectedToCopy();
    if (!e)
        return;
    // The bytes are taken before the deletion, while the subtree still stands in the model.
    QGuiApplication::clipboard()->setMimeData(ClipData(*e, new QMimeData));
    // Must be open around OnDelete, so that the deletion joins this step and undo shows, say, "Cut
    // 'Engine'".
    CEditStepScope step(m_view.GetDocument(), [e] { return "Cut '" + StepNameOf(*e) + "'"; });
    m_view.GetCommands().OnDelete();
}

void CFMTreeClipboard::OnPaste()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!m_view.GetDocument())
        return;
    if (!data || !data->hasFormat(QString::fromLatin1(kMimeType))) {
        m_view.ShowMessage(LoadString(kIdsNothingToPaste));
        return;
    }
    Paste(ClipOf(*data), m_view.GetSelectedElement());
}

// The window must have a document here, as it is dereferenced unchecked; OnPaste and Drop both
// test for it first.
bool CFMTreeClipboard::Paste(const std::vector<uint8_t>& clip, CFMElement* parent)
{
    const CPasteResult result = PasteSubtree(*m_view.GetDocument(), parent, clip);
    if (!result.pasted) {
        m_view.ShowMessage(EditRefusalText(result.refusal, result.detail));
        return false;
    }
    // The views hear of the new element before it is selected, so that the tree can have a row for
    // it.
    Announce(IsConcept(result.pasted));
    m_view.SelectElement(result.pasted);
    return true;
}

void CFMTreeClipboard::Announce(bool bConcepts)
{
    CFMDocUpdateContext context;
    context.m_bTreeChanged = true;
    context.m_bConceptsChanged = bConcepts;
    context.m_bAIItemsChanged = true;  // a paste from another document may bring items
    context.m_bValuesChanged = true;
    m_view.GetDocument()->UpdateAllViews(context);
}

QMimeData* CFMTreeClipboard::MakeData(CFMElement& e) const
{
    CFMDoc* doc = m_view.GetDocument();
    // Built afresh for each drag, so that it records the model version of that moment.
    return doc && !IsMirrored(&e) ? ClipData(e, new CSubtreeDragData(*doc, e)) : nullptr;
}

// Only a drag from this document says enough to settle a drop before it
// is read; any other is read when it lands.
bool CFMTreeClipboard::CanDrop(const QMimeData& data, bool bCopy, CFMElement* target) const
{
    CFMDoc* doc = m_view.GetDocument();
    if (!doc || !target || !data.hasFormat(QString::fromLatin1(kMimeType)))
        return false;
    const CSubtreeDragData* drag = DragData(data);
    // With the source known, the exact rules for this element and target apply. Dragging Piston
    // onto its parent Engine is refused as a move, but with Ctrl it goes on to WhyNotPlace as a
    // copy.
    if (CFMElement* source = drag ? drag->SourceIn(*doc) : nullptr) {
        if (!bCopy && source->GetParent() == target)
            return false;  // it stands there already
        return WhyNotPlace(*source, target, !bCopy) == CEditRefusal::kNone;
    }
    // Judges the target alone, so a yes here can still become a refusal with a message in Paste.
    return target == doc->GetRoot() || TakesChildren(target);
}

bool CFMTreeClipboard::Drop(const QMimeData& data, bool bCopy, CFMElement* target)
{
    CFMDoc* doc = m_view.GetDocument();
    if (!doc || !target || !data.hasFormat(QString::fromLatin1(kMimeType)))
        return false;
    const CSubtreeDragData* drag = DragData(data);
    CFMElement* source = drag ? drag->SourceIn(*doc) : nullptr;
    // A drag without a usable source is copied whatever bCopy says, since there is no element here
    // to move.
    if (!source || bCopy)
        return Paste(ClipOf(data), target);
    // Tested again, and silently, because a drop can arrive even where CanDrop said no.
    if (source->GetParent() == target)
        return false;  // it stands there already
    if (const CEditRefusal refusal = doc->MoveSubtree(*source, target); refusal != CEditRefusal::kNone) {
        m_view.ShowMessage(EditRefusalText(refusal));
        return false;
    }
    Announce(false);
    // A move keeps the same element object, so `source` is still the one to select.
    m_view.SelectElement(source);
    return true;
}

#include "FMTreeClipboard.moc"
