#pragma once

#include <QList>
#include <QObject>

#include <functional>
#include <map>

#include "core/document/FMDocUpdateContext.h"
#include "ui/dialogs/DynamicPropertySheet.h"

class CFMDoc;
class CFMElement;
class CFMMainView;
class QAction;
class QMenu;
class QPoint;
class QString;

// The editing commands of a model-tree window: inserting concepts, features,
// groups and references, deleting, the property sheet of an element, the
// element's diagram, and new instances and constraint sets for a concept.
// Each acts on the view's selected element, changes the document through its
// operations and ends with an update hint; the tree follows the hint. A
// reference's row, and the rows below it that mirror the referenced concept
// (the instance window shows them), take no insertion; the mirrored rows take
// no deletion and no diagram either. The commands say so instead.
//
// The window's toolbar and its "FMTree" popup show the same actions.
class CFMMainViewCommands : public QObject {
    Q_OBJECT

public:
    // Shows the popup at a point on the screen; tests record it instead.
    using PopupRunner = std::function<void(QMenu& popup, const QPoint& globalPos)>;

    explicit CFMMainViewCommands(CFMMainView& view);

    QAction* Action(int commandId) const;
    // The toolbar's buttons in order; a null entry stands for a separator.
    QList<QAction*> ToolBarActions() const;
    // The "FMTree" popup, owned by the view.
    QMenu* PopupMenu() const { return m_popup; }
    void ShowPopup(const QPoint& globalPos);

    void SetSheetRunner(CPropertySheetRunner runner) { m_runSheet = std::move(runner); }
    void SetPopupRunner(PopupRunner runner) { m_runPopup = std::move(runner); }

    // "Create/Open diagram" is offered for a feature or for no selection.
    void UpdateActions();

    void OnInsertConcept();
    void OnInsertFeature();
    void OnInsertGroup();
    void OnInsertReference();
    void OnDelete();
    void OnProperties();
    void OnDiagram();
    void OnCreateInstance();
    void OnCreateConstraintSet();
    // F2: the selected feature's name is edited in place; the name typed
    // goes to RenameTo, which the tree model calls. A refused name is told
    // once the editor has closed, and the old name stays.
    void OnRename();
    bool RenameTo(CFMElement& element, const QString& name);

private:
    void MakeActions();
    // The selected element and its document; shows the message for no
    // selection and answers null.
    CFMElement* RequireSelection();
    // The selected concept, or null (the message when nothing is selected).
    CFMElement* RequireSelectedConcept();
    // False, after telling the user, when elements cannot be inserted below
    // `parent`.
    bool CanInsertUnder(CFMElement* parent);
    // True, after telling the user with the message of that id, when `e`'s
    // row mirrors an element of a referenced concept.
    bool RefuseMirrored(const CFMElement* e, int messageId);
    bool RunSheet(CDynamicPropertySheet& sheet);
    void Announce(bool CFMDocUpdateContext::*first, bool CFMDocUpdateContext::*second = nullptr);

    CFMMainView& m_view;
    std::map<int, QAction*> m_actions;
    QMenu* m_popup = nullptr;
    CPropertySheetRunner m_runSheet;
    PopupRunner m_runPopup;
};
