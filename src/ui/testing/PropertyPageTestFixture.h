#pragma once

// Test helpers for the property pages: a document built through its own
// operations, as the editing commands build it, and a sheet on one of its
// objects that records its messages instead of showing them.

#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <memory>
#include <string>

#include "core/aiitems/AIItem.h"
#include "core/constraints/Constraint.h"
#include "core/document/FMDoc.h"
#include "core/model/FMFeature.h"
#include "core/model/FMFeatureReference.h"
#include "core/model/FMGroup.h"
#include "ui/dialogs/DynamicPropertySheet.h"
#include "ui/resources/StringTable.h"
#include "ui/testing/TestModel.h"

namespace pagetest {

// The messages as the user reads them, spelling included.
inline const QString kInvalidCardinality =
    QStringLiteral("Enter valid cardinality. This means number or * and minnimum lower or equal to maximum.");
inline const QString kInvalidFeatureName =
    QStringLiteral("Entered invalid feature name. Only alpha-numerical characters can be used as feature name.");
inline const QString kInvalidSetName = QStringLiteral("Enter valid constraint set name. At least one character.");
inline const QString kReferenceLoop =
    QStringLiteral("Can not add reference. Adding this reference here causes loop in references tree.");
inline const QString kDuplicateName =
    QStringLiteral("Allready used feature name. Two subfeatures can not have identical names.");

// A new document: one concept "Root" [1..1], and new objects as the
// insert commands make them.
struct Model : TestModel {
    // New objects as the insert commands make them: the parent is known but
    // the parent does not list the object yet.
    std::unique_ptr<CFMFeature> NewFeature(CFMElement* parent)
    {
        auto f = std::make_unique<CFMFeature>();
        f->SetDocument(&doc);
        f->SetParent(parent, false);
        return f;
    }

    std::unique_ptr<CFMFeature> NewConcept()
    {
        auto c = std::make_unique<CFMFeature>();
        c->SetCardinality(CFMCardinality(1, 1));
        c->SetDocument(&doc);
        return c;
    }

    std::unique_ptr<CFMFeatureReference> NewReference(CFMElement* parent)
    {
        auto r = std::make_unique<CFMFeatureReference>();
        r->SetDocument(&doc);
        r->SetParent(parent, false);
        return r;
    }

    // What the insert commands do on OK.
    template <class T>
    T* Insert(std::unique_ptr<T> element)
    {
        CFMElement* parent = element->GetParent();
        return doc.InsertElement(parent ? parent : doc.GetRoot(), std::move(element));
    }
};

// A shown sheet on an object's pages.
struct Sheet {
    explicit Sheet(CFMElement& element) : sheet(kIdsModelElementProperties)
    {
        element.AddPropertyPages(sheet);
        Open();
    }

    explicit Sheet(CConstraint& set) : sheet(kIdsConstraintSetProperties)
    {
        set.AddPropertyPages(sheet);
        Open();
    }

    explicit Sheet(CAIItem& item, int captionId = kIdsAIItemProperties) : sheet(captionId)
    {
        item.AddPropertyPages(sheet);
        Open();
    }

    // Writes down the messages of a sheet made elsewhere.
    static void Attach(CDynamicPropertySheet& sheet, QStringList& messages)
    {
        sheet.SetMessageShower([&messages](QWidget*, const QString& text) { messages << text; });
    }

    // Makes page `index` current, which creates it on its first display.
    template <class Page>
    Page* Show(int index)
    {
        sheet.SetActivePage(index);
        return qobject_cast<Page*>(sheet.Page(index));
    }

    CDynamicPropertySheet sheet;
    QStringList messages;

private:
    void Open()
    {
        Attach(sheet, messages);
        sheet.show();
    }
};

// Selects the row of the concept list that shows `name`; false when none does.
inline bool ChooseConcept(QTreeWidget* list, const QString& name)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == name) {
            list->setCurrentItem(list->topLevelItem(i));
            return true;
        }
    return false;
}

inline QStringList Rows(QTreeWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0);
    return rows;
}

inline QString Name(CFMElement* e)
{
    return QString::fromStdString(e->Name());
}

inline QString CardinalityText(CFMElement* e)
{
    return QString::fromStdString(e->GetCardinality()->ToString());
}

}  // namespace pagetest
