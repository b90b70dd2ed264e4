#pragma once

// Test helpers for the AI item dialog, pages and editors: a document with
// items made as the AI items dialog makes them, and a shown sheet on an
// item's pages that records its messages instead of showing them.

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <initializer_list>
#include <string>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "ui/dialogs/DynamicPropertySheet.h"
#include "ui/framework/Cp1252Text.h"
#include "ui/resources/StringTable.h"
#include "ui/testing/PropertyPageTestFixture.h"
#include "ui/testing/TestModel.h"

namespace aitest {

inline const QString kInvalidItemName = QStringLiteral("Enter valid AI Item name. At least one character.");
inline const QString kNoOptions = QStringLiteral("No selectable options defined. Define at least one!");

struct Model : TestModel {
    CSelectableAIItem* AddSelectable(const std::string& name, std::initializer_list<const char*> options)
    {
        return AddSelectableItem(doc, name, options);
    }

    CIsInSpecializationAIItem* AddInstance(const std::string& name) { return ::AddInstance(doc, name, root); }
};

// The handle of the item's option of that name; 0 when there is none.
inline int Handle(const CSelectableAIItem& item, const std::string& name)
{
    for (const auto& option : item.GetOptions()) {
        std::string n;
        option->GetName(n);
        if (n == name)
            return static_cast<int>(option->GetHandle());
    }
    return 0;
}

// The options' names in list order, as "A,B,C".
inline QString OptionNames(const CSelectableAIItemOptionList& options)
{
    QStringList names;
    for (const auto& option : options) {
        std::string n;
        option->GetName(n);
        names << FromModelText(n);
    }
    return names.join(QLatin1Char(','));
}

// The name of the option a selectable value names; empty for none.
inline QString ChosenOption(const CSelectableAIItem& item, CAIItemValue* value)
{
    int handle = 0;
    value->GetInt(handle);
    const CSelectableAIItemOption* option = item.FindOption(static_cast<uint32_t>(handle));
    std::string n;
    if (option)
        option->GetName(n);
    return FromModelText(n);
}

// A shown sheet on an item's pages.
using pagetest::Sheet;

// Runs `step` on the next modal dialog once it shows.
template <class Step>
void OnNextModalDialog(Step step)
{
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return OnNextModalDialog(step);
        step(*dialog);
    });
}

}  // namespace aitest
