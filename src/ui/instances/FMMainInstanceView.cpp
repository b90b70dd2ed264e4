/*
 * Keeps the check boxes, the instance's counts and the worker's answers in step. A changed tick or
 * model ends in Propagate, which raises the generation number, reads the ticks and posts a job.
 * The job sends its results back to the window's thread, where ShowPropagation and ShowReasons
 * fill the maps that GetItemData draws from. A result carries the generation it was worked out for
 * and is thrown away once that number is old. After a model change Encode must run before
 * Propagate, because occurrence indexes have a meaning only within one encoding.
 */
#include "ui/instances/FMMainInstanceView.h"

#include <QAction>
#include <QColor>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include <chrono>
#include <vector>

#include "core/aiitems/AIItemValue.h"
#include "core/analysis/InstanceDecisions.h"
#include "core/analysis/ModelEncoding.h"
#include "core/document/EditStepScope.h"
#include "core/document/FMDoc.h"
#include "core/document/FMDocUpdateContext.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "ui/framework/ChildFrame.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/instances/DecisionWorker.h"
#include "ui/instances/FMMainInstanceViewTreeCtrl.h"
#include "ui/modeltree/FMMainViewCommands.h"
#include "ui/modeltree/FMTreeModel.h"
#include "ui/resources/CommandAction.h"
#include "ui/resources/Commands.h"

namespace {

// How long the worker seeks the causes of the forced rows after each step.
constexpr std::chrono::milliseconds kReasonTime(1500);
const QColor kForcedInColour(0, 110, 0);
const QColor kConflictColour(255, 205, 205);

}  // namespace

CFMMainInstanceView::CFMMainInstanceView(QWidget* parent)
    : CFMMainView(parent, [this](CFMMainView&) { return new CFMMainInstanceViewTreeCtrl(*this); })
    , m_pStatus(new QLabel(this))
    , m_worker(std::make_unique<CDecisionWorker>())
    , m_latest(std::make_shared<std::atomic<uint64_t>>(0))
{
    m_pStatus->setWordWrap(true);
    m_pStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pStatus->setContentsMargins(4, 2, 4, 2);
    if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
        column->addWidget(m_pStatus);
    AddDecisionCommands();
}

// The worker reads the encoding this window made: it ends first.
CFMMainInstanceView::~CFMMainInstanceView()
{
    // A running job also sends its results to this object, so the window must stay whole until the
    // thread has stopped. Results still queued at that point are discarded by Qt together with
    // their receiver.
    m_worker.reset();
}

void CFMMainInstanceView::AddDecisionCommands()
{
    QMenu* popup = GetCommands().PopupMenu();
    popup->addSeparator();
    QAction* complete = MakeWindowCommandAction(ID_INSTANCE_COMPLETE, *this);
    connect(complete, &QAction::triggered, this, &CFMMainInstanceView::CompleteInstance);
    QAction* clear = MakeWindowCommandAction(ID_INSTANCE_CLEAR_DECISIONS, *this);
    connect(clear, &QAction::triggered, this, &CFMMainInstanceView::ClearDecisions);
    popup->addAction(complete);
    popup->addAction(clear);
}

void CFMMainInstanceView::SetInstance(int32_t id)
{
    CFMDoc* doc = GetDocument();
    CAIItem* item = doc ? doc->FindAIItemById(id) : nullptr;
    if (!item || !item->IsInstanceItem())
        return;
    // The instance is stored before the tree is synced, since GetChildrenToShow lists nothing
    // without it, and the tree is filled before RefreshInclusion walks its rows. The cast rests on
    // the IsInstanceItem check above.
    m_pInstance = static_cast<CIsInSpecializationAIItem*>(item);
    m_instanceId = id;
    SyncTree(doc->GetRoot(), {});
    RefreshInclusion({});
    AddColumn(id);
    Encode();
    Propagate();
}

void CFMMainInstanceView::OnUpdate(CView* sender, long hint, CObject* hintObject)
{
    if (!m_pInstance || !KeepsInstance())
        return;
    const CFMDocUpdateContext context = CFMDocUpdateContext::FromHint(hintObject);
    if (context.m_bValuesChanged)
        RefreshInclusion({});
    CFMMainView::OnUpdate(sender, hint, hintObject);
    // Rows that came or went with the tree take their marks from the counts.
    if (context.m_bTreeChanged)
        RefreshInclusion({});
    // A change of values alone keeps the encoding and only propagates the new ticks; each change
    // listed here has a new encoding made first.
    const bool bModelChanged = context.m_bTreeChanged || context.m_bElementChanged || context.m_bConceptsChanged ||
                               context.m_bCleared || context.m_bInstancesChanged || context.m_bConstraintTextChanged ||
                               context.m_pDeletedConstraint;
    if (bModelChanged)
        Encode();
    if (bModelChanged || context.m_bValuesChanged)
        Propagate();
}

// The instance is deleted before the hint that says so goes out: only its id
// may be looked at, and ids are never handed out twice.
bool CFMMainInstanceView::KeepsInstance()
{
    CFMDoc* doc = GetDocument();
    if (doc && doc->FindAIItemById(m_instanceId) == m_pInstance)
        return true;
    // With the pointer cleared, GetChildrenToShow lists nothing and GetCount gives -1 for whatever
    // still asks before the frame closes.
    m_pInstance = nullptr;
    m_checked.clear();
    m_encoding.reset();
    ForgetPropagation();
    GetTreeModel()->Clear();
    CChildFrame::PostClose(this);
    return false;
}

void CFMMainInstanceView::GetChildrenToShow(CFMElement* e, CFMElementVector& list)
{
    CFMDoc* doc = GetDocument();
    if (!m_pInstance || !e || !doc)
        return;
    // The root row shows only the instance's concept, which keeps the rest of the model out of the
    // tree. Without a concept the root is treated like other elements and lists its own children.
    if (e == doc->GetRoot() && m_pInstance->GetConcept()) {
        list.push_back(m_pInstance->GetConcept());
        return;
    }
    // References too: the proxies below them are occurrences with counts of
    // their own.
    const CFMElementList& children = e->GetChildren();
    list.insert(list.end(), children.begin(), children.end());
}

void CFMMainInstanceView::RefreshInclusion(const QModelIndex& item)
{
    CFMTreeModel& model = *GetTreeModel();
    // A refresh of the whole tree starts from an empty map, so no entry stays behind for an
    // element that has left the model.
    if (!item.isValid())
        m_checked.clear();
    std::vector<QModelIndex> pending{item};
    while (!pending.empty()) {
        const QModelIndex next = pending.back();
        pending.pop_back();
        // A count that cannot be read is -1 here and leaves the row unticked.
        if (CFMElement* e = model.ElementAt(next))
            m_checked[e] = GetCount(e) >= 1;
        for (int row = model.rowCount(next) - 1; row >= 0; --row)
            pending.push_back(model.index(row, 0, next));
    }
    Repaint();
}

bool CFMMainInstanceView::IsChecked(const QModelIndex& item) const
{
    CFMElement* e = GetTreeModel()->ElementAt(item);
    return e && IsElementChecked(e);
}

bool CFMMainInstanceView::IsElementChecked(CFMElement* e) const
{
    const auto mark = m_checked.find(e);
    return mark != m_checked.end() ? mark->second : GetCount(e) >= 1;
}

void CFMMainInstanceView::SetChecked(const QModelIndex& item, bool bChecked)
{
    if (CFMElement* e = GetTreeModel()->ElementAt(item)) {
        m_checked[e] = bChecked;
        Repaint();
    }
}

int CFMMainInstanceView::GetCount(CFMElement* e) const
{
    int count = -1;
    if (CAIItemValue* value = m_pInstance && e ? m_pInstance->FindValueOf(e) : nullptr)
        value->GetInt(count);
    return count;
}

// The count is written into the element's own value, made when missing: a
// proxy without one would otherwise pass the write to the element it stands
// for, and with it to every other occurrence.
void CFMMainInstanceView::ApplyCheckMark(const QModelIndex& item)
{
    CFMElement* e = GetTreeModel()->ElementAt(item);
    CFMDoc* doc = GetDocument();
    if (!m_pInstance || !e || !doc)
        return;
    const bool bTicked = IsChecked(item);
    // An open row stays as it is while its box stays clear.
    if (bTicked == (GetCount(e) >= 1))
        return;
    // The tick with everything it includes or excludes is one step.
    CEditStepScope step(doc, [&] { return (bTicked ? "Check '" : "Uncheck '") + e->Name() + "'"; });
    m_pInstance->SetCount(e, bTicked ? 1 : 0);
    if (bTicked) {
        // The climb ends after a top row, whose parent is an invalid index. With C below B below
        // A, a tick on C writes 1 to C, then to B, then to A, and sets the marks of B and A to
        // match.
        for (QModelIndex up = item.parent(); up.isValid(); up = up.parent()) {
            SetChecked(up, true);
            m_pInstance->SetCount(GetTreeModel()->ElementAt(up), 1);
        }
    } else {
        const CFMTreeModel& model = *GetTreeModel();
        // The cleared row has its 0 already, so the walk starts at its children and takes in the
        // whole subtree, rows that were clear before included.
        std::vector<QModelIndex> pending;
        for (int row = model.rowCount(item) - 1; row >= 0; --row)
            pending.push_back(model.index(row, 0, item));
        while (!pending.empty()) {
            const QModelIndex next = pending.back();
            pending.pop_back();
            SetChecked(next, false);
            m_pInstance->SetCount(model.ElementAt(next), 0);
            for (int row = model.rowCount(next) - 1; row >= 0; --row)
                pending.push_back(model.index(row, 0, next));
        }
    }
    // Propagate reads the counts afresh, so it has to come after the last write.
    doc->ValuesEdited(this);
    Propagate();
}

QVariant CFMMainInstanceView::GetItemData(CFMElement* e, int column, int role) const
{
    if (column != 0 || !m_pInstance || !GetDocument())
        return CFMMainView::GetItemData(e, column, role);
    switch (role) {
    case Qt::CheckStateRole:
        // The user's own tick comes first: a ticked row is fully checked even when it is forced as
        // well, and the half tick is left for rows that are forced in without one.
        if (IsElementChecked(e))
            return Qt::Checked;
        return ForcedOf(e) > 0 ? Qt::PartiallyChecked : Qt::Unchecked;
    case Qt::ForegroundRole:
        if (ForcedOf(e) != 0)
            return ForcedOf(e) > 0 ? kForcedInColour : palette().color(QPalette::Disabled, QPalette::Text);
        return {};
    case Qt::BackgroundRole:
        if (m_conflicting.count(e))
            return kConflictColour;
        return {};
    case Qt::ToolTipRole: {
        QString tip = CFMMainView::GetItemData(e, column, role).toString();
        if (ForcedOf(e) != 0) {
            // Causes arrive in a later message than the forced rows themselves, so a row can be
            // forced and have no entry here yet.
            const auto reason = m_reasons.find(e);
            tip += QLatin1Char('\n') + (ForcedOf(e) > 0 ? tr("Forced in") : tr("Forced out")) +
                   (reason != m_reasons.end() ? tr(" by: %1").arg(reason->second) : tr(" (the cause is being sought)"));
        }
        return tip;
    }
    default:
        return CFMMainView::GetItemData(e, column, role);
    }
}

// Above 0 means forced in and below 0 forced out; 0 covers a free row as well as the time before
// an answer is there.
signed char CFMMainInstanceView::ForcedOf(const CFMElement* e) const
{
    const auto forced = m_forced.find(e);
    return forced != m_forced.end() ? forced->second : 0;
}

Qt::ItemFlags CFMMainInstanceView::GetItemFlags(CFMElement* e, int column) const
{
    Qt::ItemFlags flags = CFMMainView::GetItemFlags(e, column);
    if (column == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QString CFMMainInstanceView::Subject() const
{
    return m_pInstance ? tr("Instance '%1'").arg(FromModelText(m_pInstance->Name())) : QString();
}

void CFMMainInstanceView::Encode()
{
    CFMDoc* doc = GetDocument();
    CFMElement* pConcept = m_pInstance ? m_pInstance->GetConcept() : nullptr;
    // Raising the generation along with the change of encoding makes the window refuse answers
    // whose indexes belong to the old one. The worker holds its own share of that encoding, so
    // letting go of it here does not pull it away from a running job.
    ForgetPropagation();
    m_encoding = doc && pConcept ? std::make_shared<const CModelEncoding>(*doc, pConcept) : nullptr;
    if (m_encoding)
        m_worker->SetEncoding(m_encoding);
}

void CFMMainInstanceView::ForgetPropagation()
{
    // m_generation is used on the window's thread, and the atomic copy lets a job see the change
    // from its own. If 7 is current, Encode makes it 8 and the Propagate after it 9, so a job of
    // number 7 stops at its first check.
    m_latest->store(++m_generation);
    m_bPropagated = false;
    m_forced.clear();
    m_reasons.clear();
    m_conflicting.clear();
    Repaint();
}

// After the answer, the causes of the forced rows: first those the
// decisions force, then those the model forces by itself, for as long as no
// newer job waits and kReasonTime allows.
void CFMMainInstanceView::Propagate()
{
    ForgetPropagation();
    if (!m_encoding || !m_pInstance) {
        ShowStatus({}, false);
        return;
    }
    ShowStatus(tr("Working out what the decisions force..."), false);
    // The ticks are read here on the window's thread and copied into the job, which must not touch
    // the document. CompleteInstance later uses the same list.
    m_ticked = ReadTicks(*m_pInstance, m_encoding->Occurrences());
    const uint64_t generation = m_generation;
    CDecisionWorker* worker = m_worker.get();
    m_worker->Post([this, worker, generation, latest = m_latest, ticked = m_ticked](CDecisionPropagator& p) {
        if (latest->load() != generation)
            return;
        const CPropagation result = p.Propagate(ticked);
        QMetaObject::invokeMethod(this, [this, generation, result] { ShowPropagation(generation, result); });
        const auto deadline = std::chrono::steady_clock::now() + kReasonTime;
        Reasons reasons;
        // Forced values of 1, 0 and -1, the last forced by the model, give a cause for index 0 in
        // the first pass and for index 2 in the second. The break leaves only the inner loop, but
        // none of its three conditions turns false again during the job, so the second pass adds
        // nothing either. They are tested between rows, so one long explanation can still overrun
        // the deadline.
        for (bool bByModel : {false, true})
            for (std::size_t i = 0; i < result.forced.size(); ++i) {
                if (result.forced[i] == 0 || p.IsForcedByModel(static_cast<int>(i)) != bByModel)
                    continue;
                if (worker->IsJobWaiting() || latest->load() != generation ||
                    std::chrono::steady_clock::now() >= deadline)
                    break;
                reasons.emplace_back(static_cast<int>(i),
                                     p.ExplainForced(ticked, static_cast<int>(i), result.forced[i] > 0));
            }
        QMetaObject::invokeMethod(this, [this, generation, reasons] { ShowReasons(generation, reasons); });
    });
}

void CFMMainInstanceView::ShowPropagation(uint64_t generation, const CPropagation& result)
{
    // The job's own check is not enough, because the ticks can change while its answer waits in
    // the window's event queue. An equal number also proves that m_encoding is still the one the
    // indexes refer to.
    if (generation != m_generation || !m_encoding)
        return;
    const COccurrences& occurrences = m_encoding->Occurrences();
    for (int i = 0; i < occurrences.Size(); ++i)
        if (const signed char forced = result.forced[static_cast<std::size_t>(i)])
            m_forced[occurrences[i].element] = forced;
    for (int i : result.conflict.decisions)
        m_conflicting.insert(occurrences[i].element);
    // This is set as soon as the forced rows are known, while their causes may still be on the
    // way.
    m_bPropagated = true;
    switch (result.state) {
    case CPropagation::kValid:
        ShowStatus(tr("Valid: the instance as it stands is a valid configuration."), false);
        break;
    case CPropagation::kIncomplete:
        ShowStatus(tr("Incomplete (%1 forced in, %2 open).").arg(result.forcedIn).arg(result.open), false);
        break;
    case CPropagation::kInvalid:
        ShowStatus(tr("Invalid: these cannot hold together: %1").arg(CauseText(result.conflict)), true);
        break;
    }
    Repaint();
}

void CFMMainInstanceView::ShowReasons(uint64_t generation, const Reasons& reasons)
{
    if (generation != m_generation || !m_encoding)
        return;
    for (const auto& [occurrence, cause] : reasons)
        m_reasons[m_encoding->Occurrences()[occurrence].element] = CauseText(cause);
}

// The user's ticks first, by the element's dotted path, then the facts as
// the analyses name them.
QString CFMMainInstanceView::CauseText(const CDecisionCause& cause) const
{
    QStringList parts;
    // Decisions are indexes into the occurrences and facts are indexes into the encoding's facts,
    // so the two lists are looked up separately. One of each gives two parts joined by a
    // semicolon.
    for (int occurrence : cause.decisions)
        parts << tr("your decision: '%1' in")
                     .arg(FromModelText(m_encoding->Occurrences()[occurrence].element->FullName()));
    for (int fact : cause.facts)
        parts << FromModelText(m_encoding->Describe(m_encoding->Facts()[static_cast<std::size_t>(fact)]));
    return parts.join(QStringLiteral("; "));
}

void CFMMainInstanceView::ShowStatus(const QString& text, bool bProblem)
{
    m_pStatus->setText(text);
    m_pStatus->setStyleSheet(bProblem ? QStringLiteral("color: #b00000;") : QString());
    m_pStatus->setVisible(!text.isEmpty());
}

QString CFMMainInstanceView::GetStatusText() const
{
    return m_pStatus->text();
}

void CFMMainInstanceView::CompleteInstance()
{
    if (!m_encoding || !m_pInstance)
        return;
    // Both places that call Encode go on to Propagate, so m_ticked holds the ticks of this
    // generation. The number is not raised, which keeps the shown answer valid, and the queued job
    // makes a running search for causes give way.
    const uint64_t generation = m_generation;
    m_worker->Post([this, generation, latest = m_latest, ticked = m_ticked](CDecisionPropagator& p) {
        if (latest->load() != generation)
            return;
        const std::optional<std::vector<bool>> completion = p.Complete(ticked);
        QMetaObject::invokeMethod(this, [this, generation, completion] { ApplyCompletion(generation, completion); });
    });
}

// Ticks made while the worker completed make the answer stale: the user
// asks again.
void CFMMainInstanceView::ApplyCompletion(uint64_t generation, const std::optional<std::vector<bool>>& completion)
{
    // KeepsInstance is asked last because it does more than test: when the instance has gone it
    // empties the window and asks the frame to close.
    if (generation != m_generation || !m_encoding || !m_pInstance || !KeepsInstance())
        return;
    if (!completion) {
        ShowMessage(tr("The ticked elements cannot hold together, so the instance cannot be completed."));
        return;
    }
    WriteConfiguration(*m_pInstance, m_encoding->Occurrences(), *completion);
}

void CFMMainInstanceView::ClearDecisions()
{
    // The leading :: picks the free function, which the member of the same name would otherwise
    // hide.
    if (m_encoding && m_pInstance && KeepsInstance())
        ::ClearDecisions(*m_pInstance, m_encoding->Occurrences());
}
