#pragma once

// A model-tree window on the screen for the Qt layer's tests, with helpers
// that find, select and read its rows.

#include <QModelIndex>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QTest>

#include <vector>

#include "core/document/FMDoc.h"
#include "core/document/FMDocUpdateContext.h"
#include "core/framework/View.h"
#include "ui/modeltree/FMMainView.h"
#include "ui/modeltree/FMMainViewCommands.h"
#include "ui/modeltree/FMMainViewHeaderCtrl.h"
#include "ui/modeltree/FMMainViewTreeCtrl.h"
#include "ui/modeltree/FMTreeModel.h"

// A model-tree window on the screen, filled as its frame fills it.
struct ShownView {
    explicit ShownView(CFMDoc& doc, QSize size = QSize(760, 400))
    {
        // A popup would wait for the user; the tests look at its actions.
        view.GetCommands().SetPopupRunner([this](QMenu&, const QPoint& at) { popups.push_back(at); });
        // So would a property sheet (Enter, a double-click on a name); the
        // tests that run one fill it themselves.
        view.GetCommands().SetSheetRunner([this](CDynamicPropertySheet&) {
            ++sheets;
            return false;
        });
        doc.AddView(&view);
        view.resize(size);
        view.OnInitialUpdate();
        view.show();
        ready = QTest::qWaitForWindowExposed(&view);
    }

    CFMTreeModel& Model() const { return *view.GetTreeModel(); }
    CFMMainViewTreeCtrl& Tree() const { return *view.GetTreeCtrl(); }
    CFMMainViewHeaderCtrl& Header() const { return *view.GetHeaderCtrl(); }

    CFMMainView view;
    bool ready = false;
    std::vector<QPoint> popups;
    int sheets = 0;
};

// Another view of the document, which writes down the hints it hears.
class CHintLog : public CView {
public:
    void OnUpdate(CView*, long, CObject* hint) override { hints.push_back(CFMDocUpdateContext::FromHint(hint)); }
    bool Heard(bool CFMDocUpdateContext::*flag) const
    {
        for (const CFMDocUpdateContext& h : hints)
            if (h.*flag)
                return true;
        return false;
    }
    std::vector<CFMDocUpdateContext> hints;
};

inline QString Text(const QModelIndex& index, int column = 0)
{
    return index.sibling(index.row(), column).data(Qt::DisplayRole).toString();
}

inline QStringList Rows(const CFMTreeModel& model, const QModelIndex& parent = {})
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(parent); ++r)
        rows << Text(model.index(r, 0, parent));
    return rows;
}

// The whole tree as "A{B,C{D}},E", main column texts in row order.
inline QString Outline(const CFMTreeModel& model, const QModelIndex& parent = {})
{
    QStringList parts;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex child = model.index(r, 0, parent);
        QString part = Text(child);
        if (model.rowCount(child) > 0)
            part += QLatin1Char('{') + Outline(model, child) + QLatin1Char('}');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

inline QModelIndex Find(const CFMTreeModel& model, const CFMElement* e, const QModelIndex& parent = {})
{
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex child = model.index(r, 0, parent);
        if (model.ElementAt(child) == e)
            return child;
        if (QModelIndex deeper = Find(model, e, child); deeper.isValid())
            return deeper;
    }
    return {};
}

inline void Select(ShownView& v, const CFMElement* e)
{
    const QModelIndex index = Find(v.Model(), e);
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        v.Tree().expand(p);
    v.Tree().selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

inline QPoint CellCentre(ShownView& v, const CFMElement* e, int column)
{
    return v.Tree().visualRect(Find(v.Model(), e).siblingAtColumn(column)).center();
}
