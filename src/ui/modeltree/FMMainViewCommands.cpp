/*
 * Carries out the editing commands of a model-tree window on its selected element. A command first
 * fetches the selection and may refuse with a message; if it has a property sheet, that runs
 * through a replaceable runner, and a new object reaches the document only when the sheet is
 * accepted. The document is changed first and the hint goes out after it, so a new row can be
 * selected only once the hint has brought it into the tree. The actions are made once and shared
 * by toolbar and popup.
 */
#include "ui/modeltree/FMMainViewCommands.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include <memory>

#include "core/constraints/Constraint.h"
#include "core/document/EditRules.h"
#include "core/document/EditStepScope.h"
#include "core/document/FMDoc.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/model/FMFeature.h"
#include "core/model/FMFeatureReference.h"
#include "core/model/FMGroup.h"
#include "ui/aiitems/RunAIItemPropertySheet.h"
#include "ui/dialogs/DynamicPropertySheet.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/modeltree/EditRefusalText.h"
#include "ui/modeltree/FMMainView.h"
#include "ui/modeltree/FMMainViewTreeCtrl.h"
#include "ui/resources/CommandAction.h"
#include "ui/resources/Commands.h"
#include "ui/resources/StringTable.h"

namespace {

// The toolbar's and the popup's order; 0 is a separator.
constexpr int kLayout[] = {
    ID_MODEL_INSERT_CONCEPT,
    ID_MODEL_INSERT_FEATURE,
    ID_MODEL_INSERT_GROUP,
    ID_MODEL_INSERT_REFERENCE,
    ID_MODEL_DELETE,
    0,
    ID_MODEL_DIAGRAM,
    ID_MODEL_CREATE_INSTANCE,
    ID_MODEL_CREATE_CONSTRAINT_SET,
    0,
    ID_MODEL_PROPERTIES,
};

}  // namespace

CFMMainViewCommands::CFMMainViewCommands(CFMMainView& view)
    : QObject(&view)
    , m_view(view)
    , m_runSheet(&ExecPropertySheet)
    , m_runPopup([](QMenu& popup, const QPoint& globalPos) { popup.exec(globalPos); })
{
    // The actions must exist before the popup is filled: ToolBarActions would give null for a
    // missing one, and the loop below takes null for a separator.
    MakeActions();
    m_popup = new QMenu(QStringLiteral("FMTree"), &view);
    for (QAction* action : ToolBarActions()) {
        if (action)
            m_popup->addAction(action);
        else
            m_popup->addSeparator();
    }
}

void CFMMainViewCommands::MakeActions()
{
    // An id in kLayout needs its entry here as well. UpdateActions uses the diagram action without
    // a null check, so that entry in particular must stay.
    const std::pair<int, void (CFMMainViewCommands::*)()> handlers[] = {
        {ID_MODEL_INSERT_CONCEPT, &CFMMainViewCommands::OnInsertConcept},
        {ID_MODEL_INSERT_FEATURE, &CFMMainViewCommands::OnInsertFeature},
        {ID_MODEL_INSERT_GROUP, &CFMMainViewCommands::OnInsertGroup},
        {ID_MODEL_INSERT_REFERENCE, &CFMMainViewCommands::OnInsertReference},
        {ID_MODEL_DELETE, &CFMMainViewCommands::OnDelete},
        {ID_MODEL_DIAGRAM, &CFMMainViewCommands::OnDiagram},
        {ID_MODEL_CREATE_INSTANCE, &CFMMainViewCommands::OnCreateInstance},
        {ID_MODEL_CREATE_CONSTRAINT_SET, &CFMMainViewCommands::OnCreateConstraintSet},
        {ID_MODEL_PROPERTIES, &CFMMainViewCommands::OnProperties},
    };
    for (const auto& [id, handler] : handlers) {
        QAction* action = MakeCommandAction(id, this);
        // The signal's bool argument is dropped because the handlers take none.
        connect(action, &QAction::triggered, this, handler);
        m_actions[id] = action;
    }
}

QAction* CFMMainViewCommands::Action(int commandId) const
{
    // A lookup with find leaves the map unchanged, so an unknown id gives null and adds no empty
    // entry.
    const auto it = m_actions.find(commandId);
    return it == m_actions.end() ? nullptr : it->second;
}

QList<QAction*> CFMMainViewCommands::ToolBarActions() const
{
    QList<QAction*> actions;
    // With the layout above this gives eleven entries, of which the sixth and the tenth are null.
    for (int id : kLayout)
        actions << (id ? Action(id) : nullptr);
    return actions;
}

void CFMMainViewCommands::ShowPopup(const QPoint& globalPos)
{
    // Refreshed right before the menu appears, so that its diagram entry fits the row selected
    // now.
    UpdateActions();
    if (m_runPopup)
        m_runPopup(*m_popup, globalPos);
}

void CFMMainViewCommands::UpdateActions()
{
    const CFMElement* selected = m_view.GetSelectedElement();
    // Only the element's type is looked at here. Whether a feature is a mirror is left to
    // OnDiagram, which refuses it with a message.
    Action(ID_MODEL_DIAGRAM)->setEnabled(!selected || selected->GetElementType() == kElementFeature);
}

CFMElement* CFMMainViewCommands::RequireSelection()
{
    CFMElement* selected = m_view.GetSelectedElement();
    // A window without a document gives the same message, so a caller that receives an element may
    // use GetDocument() without a check.
    if (!selected || !m_view.GetDocument()) {
        m_view.ShowMessage(LoadString(kIdsNoElementSelected));
        return nullptr;
    }
    return selected;
}

CFMElement* CFMMainViewCommands::RequireSelectedConcept()
{
    CFMElement* selected = RequireSelection();
    // IsConcept receives null when nothing is selected. A selected element that is no concept
    // gives null without a message, and the create commands then do nothing.
    return IsConcept(selected) ? selected : nullptr;
}

bool CFMMainViewCommands::CanInsertUnder(CFMElement* parent)
{
    if (TakesChildren(parent))
        return true;
    m_view.ShowMessage(LoadString(kIdsInsertUnderMirror));
    return false;
}

bool CFMMainViewCommands::RefuseMirrored(const CFMElement* e, int messageId)
{
    if (!IsMirrored(e))
        return false;
    m_view.ShowMessage(LoadString(messageId));
    return true;
}

bool CFMMainViewCommands::RunSheet(CDynamicPropertySheet& sheet)
{
    // An empty runner counts as Cancel, so each caller takes its cancel path.
    return m_runSheet && m_runSheet(sheet);
}

// The member pointers name the flags to set: `first` must not be null, `second` may be. The view
// must have its document when this is called.
void CFMMainViewCommands::Announce(bool CFMDocUpdateContext::*first, bool CFMDocUpdateContext::*second)
{
    CFMDocUpdateContext context;
    context.*first = true;
    if (second)
        context.*second = true;
    m_view.GetDocument()->UpdateAllViews(context);
}

void CFMMainViewCommands::OnInsertConcept()
{
    CFMDoc* doc = m_view.GetDocument();
    if (!doc)
        return;
    auto concept_ = std::make_unique<CFMFeature>();
    // Set before the pages are added, so that they start from [1..1].
    concept_->SetCardinality(CFMCardinality(1, 1));
    concept_->SetDocument(doc);
    // Declared after concept_ and therefore destroyed before it. On Cancel both go at the return,
    // and the document has not been given the concept.
    CDynamicPropertySheet sheet(kIdsModelElementProperties, &m_view);
    concept_->AddPropertyPages(sheet);
    if (!RunSheet(sheet))
        return;
    doc->AddConcept(std::move(concept_));
    Announce(&CFMDocUpdateContext::m_bTreeChanged, &CFMDocUpdateContext::m_bConceptsChanged);
}

void CFMMainViewCommands::OnInsertFeature()
{
    CFMElement* parent = RequireSelection();
    if (!parent || !CanInsertUnder(parent))
        return;
    CFMDoc* doc = m_view.GetDocument();
    auto feature = std::make_unique<CFMFeature>();
    feature->SetDocument(doc);
    // The parent is known to the pages (they compare the name with its
    // children's) but does not list the feature until OK.
    feature->SetParent(parent, false);
    CDynamicPropertySheet sheet(kIdsModelElementProperties, &m_view);
    feature->AddPropertyPages(sheet);
    if (!RunSheet(sheet))
        return;
    // The document takes ownership and `feature` is empty from here on, so the selection below
    // uses the returned pointer.
    CFMElement* inserted = doc->InsertElement(parent, std::move(feature));
    Announce(&CFMDocUpdateContext::m_bTreeChanged);
    // Must follow the hint: before it the tree has no row for the new feature, and SelectElement
    // would settle for an ancestor's row.
    m_view.SelectElement(inserted);
}

void CFMMainViewCommands::OnInsertGroup()
{
    CFMElement* parent = RequireSelection();
    if (!parent || !CanInsertUnder(parent))
        return;
    auto group = std::make_unique<CFMGroup>();
    // No sheet is shown, so the group starts as [0..1]; OnProperties can open its sheet later.
    group->SetCardinality(CFMCardinality(0, 1));
    CFMElement* inserted = m_view.GetDocument()->InsertElement(parent, std::move(group));
    Announce(&CFMDocUpdateContext::m_bTreeChanged);
    m_view.SelectElement(inserted);
}

// Choosing the concept on the reference page links the reference and
// registers proxies for the concept's children; when the sheet is then
// cancelled the document takes them back with the reference.
void CFMMainViewCommands::OnInsertReference()
{
    CFMElement* parent = RequireSelection();
    if (!parent || !CanInsertUnder(parent))
        return;
    CFMDoc* doc = m_view.GetDocument();
    // The step takes the mirror the reference page registers.
    CEditStepScope step(doc, [] { return "Insert reference"; });
    auto reference = std::make_unique<CFMFeatureReference>();
    reference->SetDocument(doc);
    reference->SetParent(parent, false);
    // The inner block destroys the sheet and its pages before the reference is moved into the
    // document or discarded.
    bool bAccepted = false;
    {
        CDynamicPropertySheet sheet(kIdsModelElementProperties, &m_view);
        reference->AddPropertyPages(sheet);
        bAccepted = RunSheet(sheet);
    }
    if (!bAccepted) {
        // Letting the pointer go is enough for a cancelled feature, but a linked reference has
        // proxies registered, so it has to go back through the document.
        doc->DiscardElement(std::move(reference));
        step.Discard();
        return;
    }
    CFMElement* inserted = doc->InsertElement(parent, std::move(reference));
    Announce(&CFMDocUpdateContext::m_bTreeChanged);
    m_view.SelectElement(inserted);
}

void CFMMainViewCommands::OnDelete()
{
    CFMElement* element = RequireSelection();
    if (!element || RefuseMirrored(element, kIdsDeleteMirror))
        return;
    // Read before the deletion, after which the element must not be touched. Deleting a feature
    // below a concept sends only the tree flag; deleting the concept itself adds the concepts
    // flag.
    const bool bConcept = !element->GetParent();
    m_view.GetDocument()->DeleteElement(element, false);
    Announce(&CFMDocUpdateContext::m_bTreeChanged, bConcept ? &CFMDocUpdateContext::m_bConceptsChanged : nullptr);
}

void CFMMainViewCommands::OnProperties()
{
    CFMElement* element = RequireSelection();
    if (!element)
        return;
    CFMDoc* doc = m_view.GetDocument();
    CEditStepScope step(doc, [&] { return CFMDoc::PropertiesStepName(element->Name()); });
    // Captured before the sheet opens, because its pages work on the element itself and not on a
    // copy.
    doc->CaptureFields(*element);
    bool bConfirmed = false;
    {
        CDynamicPropertySheet sheet(kIdsModelElementProperties, &m_view);
        element->AddPropertyPages(sheet);
        bConfirmed = RunSheet(sheet);
    }
    // The windows hear of the element whether or not the sheet was confirmed.
    if (bConfirmed)
        m_view.GetDocument()->ElementEdited(*element);
    else
        Announce(&CFMDocUpdateContext::m_bElementChanged);
}

void CFMMainViewCommands::OnDiagram()
{
    // Asks the view directly instead of RequireSelection, so that nothing is said when no element
    // is selected.
    CFMElement* element = m_view.GetSelectedElement();
    CFMDoc* doc = m_view.GetDocument();
    // RefuseMirrored stands last because it shows a message: a missing selection, a group or a
    // reference ends the command silently before it is reached.
    if (!element || !doc || element->GetElementType() != kElementFeature ||
        RefuseMirrored(element, kIdsDiagramOfMirror))
        return;
    // Searching first keeps one diagram per element: a second use of the command opens the
    // existing one again.
    CFDDiagram* diagram = doc->FindDiagram(element, nullptr);
    if (!diagram)
        diagram = doc->CreateDiagram(element);
    doc->OpenDiagram(diagram);
}

// The id is used up even when the sheet is cancelled.
void CFMMainViewCommands::OnCreateInstance()
{
    CFMElement* concept_ = RequireSelectedConcept();
    if (!concept_)
        return;
    CFMDoc* doc = m_view.GetDocument();
    CEditStepScope step(doc, [] { return "New instance"; });
    auto item = std::make_unique<CIsInSpecializationAIItem>();
    // Drawn before the sheet runs. If the last id was 7, a cancelled try takes 8 and the next
    // instance gets 9.
    item->SetId(doc->NextId());
    if (!RunAIItemPropertySheet(*item, *doc, &m_view,
                                [this](CDynamicPropertySheet& sheet) { return RunSheet(sheet); })) {
        step.KeepWithLastStep();  // the id stays used up
        return;
    }
    CIsInSpecializationAIItem* instance = doc->AddAIItem(std::move(item));
    instance->SetConcept(concept_);
    // Sent after SetConcept, so a window that hears the hint finds the instance with its concept.
    Announce(&CFMDocUpdateContext::m_bInstancesChanged);
    doc->OpenInstance(instance->GetId());
}

void CFMMainViewCommands::OnCreateConstraintSet()
{
    CFMElement* concept_ = RequireSelectedConcept();
    if (!concept_)
        return;
    CFMDoc* doc = m_view.GetDocument();
    CEditStepScope step(doc, [] { return "New constraint set"; });
    auto set = std::make_unique<CConstraint>();
    {
        CDynamicPropertySheet sheet(kIdsConstraintSetProperties, &m_view);
        set->AddPropertyPages(sheet);
        if (!RunSheet(sheet))
            return;
    }
    CConstraint* added = doc->AddConstraintSet(std::move(set));
    // The cast relies on RequireSelectedConcept having let only a concept through; OnInsertConcept
    // makes concepts as CFMFeature objects.
    added->SetConcept(static_cast<CFMFeature*>(concept_));
    Announce(&CFMDocUpdateContext::m_bDiagramsChanged, &CFMDocUpdateContext::m_bConceptsChanged);
    doc->OpenConstraintSet(added);
}

void CFMMainViewCommands::OnRename()
{
    CFMElement* element = RequireSelection();
    if (!element || RefuseMirrored(element, kIdsEditMirror))
        return;
    if (!IsRenamable(element)) {
        m_view.ShowMessage(LoadString(kIdsNotRenamable));
        return;
    }
    // This only opens the editor and returns. The typed name arrives later in RenameTo, so nothing
    // can be checked or announced here.
    m_view.GetTreeCtrl()->edit(m_view.GetSelectedItem());
}

bool CFMMainViewCommands::RenameTo(CFMElement& element, const QString& name)
{
    CFMDoc* doc = m_view.GetDocument();
    if (!doc)
        return false;
    QString unstorable;
    const std::optional<std::string> converted = ToModelText(name, &unstorable);
    // A name that cannot be converted does not reach the document. kInvalidName then only marks
    // the failure; the message below names the unstorable characters instead.
    const CEditRefusal refusal = converted ? doc->RenameElement(element, *converted) : CEditRefusal::kInvalidName;
    if (refusal == CEditRefusal::kNone)
        return true;
    // Built now and copied into the timer's call, since `name` and `unstorable` are gone when it
    // runs. With the view as its context, the call is dropped if the view is destroyed first.
    const QString message = converted ? EditRefusalText(refusal) : UnstorableCharacterMessage(unstorable);
    // A message box now would take the focus from the editor, which would
    // hand the name in once more.
    QTimer::singleShot(0, &m_view, [view = &m_view, message] { view->ShowMessage(message); });
    return false;
}
