#pragma once

// Test helpers for the navigator: a page that hears a document's hints
// through a host, as the main frame passes them on, and that records the
// document's window operations instead of opening windows.

#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

#include <string>

#include "core/constraints/Constraint.h"
#include "core/diagrams/FDDiagram.h"
#include "core/document/FMDoc.h"
#include "core/document/FMDocHost.h"
#include "core/document/FMDocUpdateContext.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/navigator/NavigatorContensProppage.h"
#include "ui/navigator/NavigatorTreeCtrl.h"
#include "ui/navigator/NavigatorTreeItem.h"
#include "ui/testing/TestModel.h"

namespace navtest {

struct RecordingHost : CFMDocHost {
    explicit RecordingHost(CNavigatorContensProppage& page) : page(page) {}

    void OnDocumentUpdate(CFMDoc& doc, CFMDocUpdateContext& context) override
    {
        page.OnDocumentUpdate(&doc, nullptr, 0, &context);
    }
    void OpenDiagram(CFMDoc&, CFDDiagram* diagram) override
    {
        calls << QStringLiteral("OpenDiagram %1")
                     .arg(FromModelText(diagram->GetRootElement()->GetModelElement()->Name()));
    }
    void OpenInstance(CFMDoc&, int id) override { calls << QStringLiteral("OpenInstance %1").arg(id); }
    void OpenConstraintSet(CFMDoc&, CConstraint* set) override
    {
        calls << QStringLiteral("OpenConstraintSet %1").arg(FromModelText(set->GetName()));
    }
    void CheckConstraintSetSyntax(CFMDoc&, CConstraint* set) override
    {
        calls << QStringLiteral("CheckConstraintSetSyntax %1").arg(FromModelText(set->GetName()));
    }
    void CheckInstance(CFMDoc&, int id) override { calls << QStringLiteral("CheckInstance %1").arg(id); }
    void RunAIItemsDialog(CFMDoc&) override { calls << QStringLiteral("RunAIItemsDialog"); }

    CNavigatorContensProppage& page;
    QStringList calls;
};

// A new document "Tessel1" whose hints reach the page from its start; objects
// are added as the model commands add them, with the hints they send.
struct Document : TestModel {
    Document(RecordingHost& host, const std::string& title)
    {
        doc.SetHost(&host);
        doc.SetTitle(title);
        doc.OnNewDocument();
        root = static_cast<CFMFeature*>(doc.GetConcepts().front());
    }

    void Send(void (*set)(CFMDocUpdateContext&))
    {
        CFMDocUpdateContext context;
        set(context);
        doc.UpdateAllViews(context);
    }

    CFMFeature* InsertConcept(const std::string& name)
    {
        CFMFeature* c = AddConcept(name);
        Send([](CFMDocUpdateContext& h) { h.m_bConceptsChanged = true; });
        return c;
    }

    CIsInSpecializationAIItem* CreateInstance(CFMElement* pConcept, const std::string& name)
    {
        CIsInSpecializationAIItem* instance = AddInstance(doc, name, pConcept);
        Send([](CFMDocUpdateContext& h) { h.m_bInstancesChanged = true; });
        return instance;
    }

    CConstraint* CreateConstraintSet(CFMFeature* pConcept, const std::string& name)
    {
        CConstraint* set = AddConstraintSet(doc, name, pConcept);
        Send([](CFMDocUpdateContext& h) {
            h.m_bConceptsChanged = true;
            h.m_bDiagramsChanged = true;
        });
        return set;
    }
};

// The tree as an outline, one item a line: its depth in spaces, its image
// index and its text as the tree shows it.
inline void Outline(QTreeWidgetItem* item, int depth, QStringList& lines)
{
    lines << QStringLiteral("%1%2 %3")
                 .arg(QString(qsizetype(depth) * 2, QLatin1Char(' ')))
                 .arg(CNavigatorTreeCtrl::AsItem(item)->GetImage())
                 .arg(item->text(0));
    for (int i = 0; i < item->childCount(); ++i)
        Outline(item->child(i), depth + 1, lines);
}

inline QStringList Outline(const CNavigatorTreeCtrl& tree)
{
    QStringList lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        Outline(tree.topLevelItem(i), 0, lines);
    return lines;
}

// The item reached from the top level by following children by their texts.
inline QTreeWidgetItem* ItemAt(const CNavigatorTreeCtrl& tree, const QStringList& path)
{
    QTreeWidgetItem* item = nullptr;
    for (const QString& text : path) {
        QTreeWidgetItem* next = nullptr;
        const int count = item ? item->childCount() : tree.topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* candidate = item ? item->child(i) : tree.topLevelItem(i);
            if (candidate->text(0) == text)
                next = candidate;
        }
        if (!next)
            return nullptr;
        item = next;
    }
    return item;
}

}  // namespace navtest
