#include "core/interchange/json/DocumentSchema.h"

#include <array>
#include <unordered_map>
#include <utility>

#include "core/document/DocumentClasses.h"
#include "core/framework/RuntimeClass.h"
#include "core/interchange/json/DocumentNode.h"

namespace {

using K = FieldKind;

// Each table is the complete list for its class. Nothing is added from the base's row, so a field
// added here must also be added to kProxy, which repeats these six after its target.
constexpr CFieldSpec kElementBody[] = {
    {"values", K::ObjectList, "CAIItemValue"}, {"min", K::Int32},   {"max", K::Int32},
    {"children", K::ObjectList, "CFMElement"}, {"name", K::String}, {"parent", K::Object, "CFMElement"},
};
constexpr CFieldSpec kProxy[] = {
    {"target", K::Object, "CFMElement"},
    {"values", K::ObjectList, "CAIItemValue"},
    {"min", K::Int32},
    {"max", K::Int32},
    {"children", K::ObjectList, "CFMElement"},
    {"name", K::String},
    {"parent", K::Object, "CFMElement"},
};
constexpr CFieldSpec kAIItem[] = {
    {"showValueAtGroup", K::Bool32},
    {"showValueNearFeature", K::Bool32},
    {"values", K::ObjectList, "CAIItemValue"},
    {"itemId", K::Int32},
    {"name", K::String},
};
constexpr CFieldSpec kSelectableItem[] = {
    {"showValueAtGroup", K::Bool32},
    {"showValueNearFeature", K::Bool32},
    {"values", K::ObjectList, "CAIItemValue"},
    {"itemId", K::Int32},
    {"name", K::String},
    {"options", K::ObjectList, "CSelectableAIItemOption"},
};
// The fields of the class itself come before those shared with kAIItem, whereas kSelectableItem
// has its own at the end. The binding time is an element's body in place, so it takes up six
// fields of the file and not a reference.
constexpr CFieldSpec kInstanceItem[] = {
    {"bindingTime", K::ElementBody},
    {"bindingItemId", K::Int32},
    {"concept", K::Object, "CFMFeature"},
    {"showValueAtGroup", K::Bool32},
    {"showValueNearFeature", K::Bool32},
    {"values", K::ObjectList, "CAIItemValue"},
    {"itemId", K::Int32},
    {"name", K::String},
};
constexpr CFieldSpec kTextualValue[] = {{"text", K::String}};
constexpr CFieldSpec kNumericValue[] = {{"number", K::Float64}};
constexpr CFieldSpec kBooleanValue[] = {{"flag", K::Bool32}};
constexpr CFieldSpec kIntegerValue[] = {{"number", K::Int32}};
constexpr CFieldSpec kSelectableValue[] = {{"optionKey", K::UInt32}};
constexpr CFieldSpec kOption[] = {{"shape", K::Int32}, {"key", K::UInt32}, {"name", K::String}};
constexpr CFieldSpec kConstraintSet[] = {
    {"name", K::String}, {"text", K::String}, {"concept", K::Object, "CFMFeature"}};
constexpr CFieldSpec kDiagram[] = {{"elements", K::ObjectList, "CFDElement"}, {"root", K::Object, "CFDElement"}};
constexpr CFieldSpec kDiagramElement[] = {
    {"children", K::ObjectList, "CFDElement"},
    {"selected", K::Int32},
    {"modelElement", K::Object, "CFMElement"},
    {"parent", K::Object, "CFDElement"},
    {"left", K::Int32},
    {"top", K::Int32},
    {"right", K::Int32},
    {"bottom", K::Int32},
};
// The root is stored in place and so gets no object number of its own.
constexpr CFieldSpec kDocument[] = {
    {"elements", K::ObjectList, "CFMElement"},
    {"aiItems", K::ObjectList, "CAIItem"},
    {"constraintSets", K::ObjectList, "CConstraint"},
    {"diagrams", K::ObjectList, "CFDDiagram"},
    {"root", K::ElementBody},
    {"lastId", K::Int32},
};

// The name must be a literal or otherwise end in a zero, as its data() is handed on as a C string.
// The base is found by name; the empty base of CObject matches no row.
struct ClassRow {
    std::string_view name;
    std::string_view base;
    std::span<const CFieldSpec> fields;
};

// Bases before the classes derived from them.
constexpr ClassRow kRows[] = {
    {"CObject", "", {}},
    {"CFMElement", "CObject", kElementBody},
    {"CFMFeature", "CFMElement", kElementBody},
    {"CFMGroup", "CFMElement", kElementBody},
    {"CFMElementCommonProxy", "CFMElement", kProxy},
    {"CFMFeatureReference", "CFMElementCommonProxy", kProxy},
    {"CAIItem", "CObject", kAIItem},
    {"CTextualAIItem", "CAIItem", kAIItem},
    {"CNumericAIItem", "CAIItem", kAIItem},
    {"CBooleanAIItem", "CAIItem", kAIItem},
    {"CIntegerAIItem", "CAIItem", kAIItem},
    {"CSelectableAIItem", "CAIItem", kSelectableItem},
    {"CIsInSpecializationAIItem", "CIntegerAIItem", kInstanceItem},
    {"CAIItemValue", "CObject", {}},
    {"CTextualAIItemValue", "CAIItemValue", kTextualValue},
    {"CNumericAIItemValue", "CAIItemValue", kNumericValue},
    {"CBooleanAIItemValue", "CAIItemValue", kBooleanValue},
    {"CIntegerAIItemValue", "CAIItemValue", kIntegerValue},
    {"CSelectableAIItemValue", "CAIItemValue", kSelectableValue},
    {"CSelectableAIItemOption", "CObject", kOption},
    {"CConstraint", "CObject", kConstraintSet},
    {"CFDDiagram", "CObject", kDiagram},
    {"CFDElement", "CObject", kDiagramElement},
    {"CFDElementFeature", "CFDElement", kDiagramElement},
    {"CFDElementGroup", "CFDElement", kDiagramElement},
    {"CFMSpecialization", "CObject", {}},
};
constexpr std::size_t kClassCount = std::size(kRows);
// Each row owns the bit of its index. The 26 rows use bits 0 to 25; a 33rd row would need a shift
// by 32, which is undefined for a 32-bit number.
static_assert(kClassCount <= 32, "a class's lineage is a mask of 32 bits");

// Holds pointers into its own arrays, so it must be filled where it stays and not be copied
// afterwards.
struct Tables {
    std::array<CRuntimeClass, kClassCount> standIns;
    std::array<CClassSpec, kClassCount> specs;
    // The JSON reader looks up a class for every object and every reference.
    std::unordered_map<std::string_view, const CClassSpec*> byName;
};

const Tables& GetTables();

// A factory is a plain function without arguments, so the row's index has to be part of its type.
// One instance is made for each row.
template <std::size_t I>
CObject* MakeNode()
{
    return new CDocumentNode(GetTables().specs[I]);
}

template <std::size_t... I>
constexpr std::array<CObject* (*)(), kClassCount> MakeFactories(std::index_sequence<I...>)
{
    return {&MakeNode<I>...};
}

// A plain search that gives kClassCount for an unknown name. It works on the constant rows and so
// can be used while the tables are still being filled.
std::size_t RowIndex(std::string_view name)
{
    for (std::size_t i = 0; i < kClassCount; ++i)
        if (kRows[i].name == name)
            return i;
    return kClassCount;
}

// In place: the stand-ins point at each other.
void FillTables(Tables& tables)
{
    constexpr auto factories = MakeFactories(std::make_index_sequence<kClassCount>());
    // A base's lineage must be complete before it is used, hence the order of the rows. CObject
    // gets 1, CFMElement 2 | 1 = 3 and CFMFeature 4 | 3 = 7. A class placed before its base would
    // take over a lineage of 0 and not count as derived from it.
    for (std::size_t i = 0; i < kClassCount; ++i) {
        const ClassRow& row = kRows[i];
        // Null for a class that the document's classes do not include. Its row still serves as a
        // base and as an expected class, but it gets no factory and is marked as not stored.
        const CRuntimeClass* stored = FindDocumentClass(row.name);
        const std::size_t base = RowIndex(row.base);
        tables.standIns[i] =
            CRuntimeClass{row.name.data(), stored ? stored->m_wSchema : 0xFFFF,
                          base < kClassCount ? &tables.standIns[base] : nullptr, stored ? factories[i] : nullptr};
        const uint32_t bit = 1u << i;
        const uint32_t baseLineage = base < kClassCount ? tables.specs[base].lineage : 0;
        tables.specs[i] =
            CClassSpec{row.name, row.base, row.fields, &tables.standIns[i], stored != nullptr, bit, bit | baseLineage};
        tables.byName.emplace(row.name, &tables.specs[i]);
    }
}

const Tables& GetTables()
{
    // Two statics, so that the tables are already at their final address when they are filled,
    // once, on the first call. Nothing in FillTables may call this function, as that would enter
    // the initialization again; the factories do call it, but there they are only stored.
    static Tables tables;
    static const bool filled = (FillTables(tables), true);
    (void)filled;
    return tables;
}

}  // namespace

std::span<const CClassSpec> DocumentClassSpecs()
{
    return GetTables().specs;
}

// Finds classes that are not stored as well; an unknown name gives null.
const CClassSpec* FindClassSpec(std::string_view name)
{
    const auto& byName = GetTables().byName;
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

const CClassSpec& SpecOfStandIn(const CRuntimeClass* standIn)
{
    return GetTables().specs[std::size_t(standIn - GetTables().standIns.data())];
}

std::span<const CFieldSpec> DocumentFields()
{
    return kDocument;
}

std::span<const CFieldSpec> ElementBodyFields()
{
    return kElementBody;
}

// Unlike FindClassSpec, this also gives null for a class that is known but not stored, so a result
// always has a factory.
const CRuntimeClass* FindStandIn(std::string_view name)
{
    const CClassSpec* spec = FindClassSpec(name);
    return spec && spec->bStored ? spec->standIn : nullptr;
}
