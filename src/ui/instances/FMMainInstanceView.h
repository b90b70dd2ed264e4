#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/analysis/DecisionPropagator.h"
#include "ui/framework/TitledView.h"
#include "ui/modeltree/FMMainView.h"

class CDecisionWorker;
class CIsInSpecializationAIItem;
class CModelEncoding;
class QLabel;

// The window that edits one instance: the model tree of the instance's
// concept, with the references opened up so that every occurrence below them
// has a row of its own, a check box before every element (ticked: the element
// is included), and a column with the instance's counts.
//
// Ticking a box includes the element and everything above it; clearing a box
// excludes the element and everything below it. Counts go into the model at
// once and mark the document modified; the other views hear m_bValuesChanged.
// The frame runs the initial update, then SetInstance binds the window to its
// instance for good. When the instance is deleted the window lets go of it
// and asks its frame to close.
//
// The counts of 1 or more are the user's ticks, the decisions; a count of 0
// is open (InstanceDecisions). After each change a propagator on a thread of
// its own works out what they force, and the window shows it: a forced-in
// row half ticked in green, a forced-out row greyed, each with its cause as
// a tooltip, the ticks of a conflict in red, and the status line under the
// tree says valid, incomplete or invalid (with the conflict's cause). Complete Instance and Clear Decisions
// are the window's commands, each one step of the history.
class CFMMainInstanceView : public CFMMainView, public CTitledView {
    Q_OBJECT

public:
    explicit CFMMainInstanceView(QWidget* parent = nullptr);
    ~CFMMainInstanceView() override;

    // Binds the window to the document's instance of that id and fills it.
    // An id that names no instance leaves the tree empty and adds no column.
    void SetInstance(int32_t id);
    CIsInSpecializationAIItem* GetInstance() const { return m_pInstance; }
    QString Subject() const override;

    // Sets the check marks of `item` and of everything below it from the
    // counts; an invalid index stands for the whole tree.
    void RefreshInclusion(const QModelIndex& item);
    bool IsChecked(const QModelIndex& item) const;
    void SetChecked(const QModelIndex& item, bool bChecked);

    // The element's count in the instance; -1 when it cannot be read.
    int GetCount(CFMElement* e) const;

    // After a left click on the row of `item` (its box toggled already when
    // the click hit it): brings the counts in line with the box, including
    // the ancestors or excluding the subtree, and tells the other views.
    void ApplyCheckMark(const QModelIndex& item);

    // The tree stays empty until SetInstance: the children hook lists
    // nothing without an instance.
    void OnUpdate(CView* sender, long hint, CObject* hintObject) override;
    void GetChildrenToShow(CFMElement* e, CFMElementVector& list) override;
    QVariant GetItemData(CFMElement* e, int column, int role) const override;
    Qt::ItemFlags GetItemFlags(CFMElement* e, int column) const override;

    // Extends the decisions to a valid configuration that includes as
    // little beyond them as it can, once the propagator has it; nothing when
    // they conflict.
    void CompleteInstance();
    // Sets every count back to 0, as a new instance has them.
    void ClearDecisions();
    // Whether what the window shows follows the decisions as they stand.
    bool IsPropagated() const { return m_bPropagated; }
    QString GetStatusText() const;

private:
    using Reasons = std::vector<std::pair<int, CDecisionCause>>;

    bool IsElementChecked(CFMElement* e) const;
    // False when the instance has gone; the window then lets go of it.
    bool KeepsInstance();
    void AddDecisionCommands();
    void Encode();
    // Reads the decisions and has the worker propagate them; what it shows
    // until the answer comes is dropped.
    void Propagate();
    void ForgetPropagation();
    void ShowPropagation(uint64_t generation, const CPropagation& result);
    void ShowReasons(uint64_t generation, const Reasons& reasons);
    void ApplyCompletion(uint64_t generation, const std::optional<std::vector<bool>>& completion);
    void ShowStatus(const QString& text, bool bProblem);
    QString CauseText(const CDecisionCause& cause) const;
    signed char ForcedOf(const CFMElement* e) const;

    CIsInSpecializationAIItem* m_pInstance = nullptr;
    int32_t m_instanceId = 0;
    // The check marks as last set; each row shows one element, so the
    // element stands for its row. A row without an entry shows its count.
    std::unordered_map<const CFMElement*, bool> m_checked;

    QLabel* m_pStatus = nullptr;
    std::unique_ptr<CDecisionWorker> m_worker;
    // The concept as the propagator sees it, made anew when the model
    // changes; null without a concept.
    std::shared_ptr<const CModelEncoding> m_encoding;
    // The ticks the shown answer belongs to, numbered: the worker drops a
    // job, and the window an answer, of an older number.
    std::vector<int> m_ticked;
    uint64_t m_generation = 0;
    std::shared_ptr<std::atomic<uint64_t>> m_latest;
    bool m_bPropagated = false;
    std::unordered_map<const CFMElement*, signed char> m_forced;
    std::unordered_map<const CFMElement*, QString> m_reasons;
    std::unordered_set<const CFMElement*> m_conflicting;
};
