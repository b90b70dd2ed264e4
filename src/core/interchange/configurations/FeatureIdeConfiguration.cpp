/*
 * Carries selections between configuration XML and the counts of an instance. Reading and writing
 * both walk the concept through NamedElementsOf, so an element is looked up by the same name it is
 * exported under. The reader parses and checks the whole text into a map before it opens an edit
 * step, and only then changes counts; errors thrown while checking therefore leave the instance
 * untouched. The import and export functions at the end add the file access around these two.
 */
#include "core/interchange/configurations/FeatureIdeConfiguration.h"

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "core/aiitems/AIItem.h"
#include "core/aiitems/AIItemValue.h"
#include "core/document/EditStepScope.h"
#include "core/document/FMDoc.h"
#include "core/framework/FileIO.h"
#include "core/framework/MessageQuoting.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/model/FMElement.h"
#include "core/text/Windows1252.h"

namespace {

// The type is compared as well as the name, so an item of another type that happens to bear the
// name is not used. Null is a normal result: OutsideName then goes by the elements' own names.
const CAIItem* FindOriginalNameItem(CFMDoc& doc)
{
    for (const CAIItem* item : doc.GetAIItems())
        if (item->GetType() == kAIItemTextual && item->Name() == kOriginalNameItem)
            return item;
    return nullptr;
}

// The name another tool knows the element by, in UTF-8; empty for an element
// without one (a group).
std::string OutsideName(CFMElement* element, const CAIItem* originalNames)
{
    if (element->GetElementType() == kElementGroup)
        return {};
    // An element without a value, or with an empty one, falls through to its own name, so an empty
    // result means a group unless the element itself has no name.
    if (originalNames)
        if (CAIItemValue* value = element->FindValue(originalNames->GetId())) {
            std::string original;
            value->GetString(original);
            if (!original.empty())
                return Cp1252ToUtf8(original);
        }
    return Cp1252ToUtf8(element->Name());
}

// `element` is borrowed from the document, and `name` is already in UTF-8, as the XML needs it.
struct NamedElement {
    CFMElement* element;
    std::string name;
};

// The concept's elements and the mirrors below its references, in the tree's
// order, with their names.
std::vector<NamedElement> NamedElementsOf(CIsInSpecializationAIItem& instance, CFMDoc& doc)
{
    std::vector<NamedElement> named;
    CFMElement* pConcept = instance.GetConcept();
    if (!pConcept)
        return named;
    const CAIItem* originalNames = FindOriginalNameItem(doc);
    // A stack of its own instead of recursion keeps deep trees from using up the call stack.
    std::vector<CFMElement*> stack{pConcept};
    while (!stack.empty()) {
        CFMElement* element = stack.back();
        stack.pop_back();
        named.push_back({element, OutsideName(element, originalNames)});
        // Marks where this element's children begin, so that only they are reversed and the
        // waiting siblings below them keep their order. With children A and B the stack ends in B,
        // A: A is popped next, and its whole subtree comes before B.
        const std::size_t end = stack.size();
        for (CFMElement* child : element->GetChildren())
            stack.push_back(child);
        std::reverse(stack.begin() + std::ptrdiff_t(end), stack.end());
    }
    return named;
}

// The flag tells a count of 0 from no count at all, since both return 0; the writer turns the
// first into "unselected" and the second into "undefined".
int CountOf(CIsInSpecializationAIItem& instance, CFMElement* element, bool& bHasCount)
{
    CAIItemValue* value = instance.FindValueOf(element);
    bHasCount = value != nullptr;
    int count = 0;
    if (value)
        value->GetInt(count);
    return count;
}

// pugixml's offsets of elements are those of their names, after the "<".
[[noreturn]] void FailAt(std::string_view xml, std::ptrdiff_t offset, const std::string& message)
{
    int line = 1;
    int column = 1;
    for (std::ptrdiff_t i = 0; i < offset && i < std::ptrdiff_t(xml.size()); ++i) {
        if (xml[std::size_t(i)] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(xml[std::size_t(i)]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    throw CInterchangeError(message, line, column);
}

// What a <feature> says: 1, 0, or no count.
std::optional<int> StateOf(const pugi::xml_node& feature)
{
    // pugixml gives an empty string for an attribute that is not there, so the two forms of the
    // file can be tested together without asking which one this is.
    const std::string_view manual = feature.attribute("manual").value();
    const std::string_view automatic = feature.attribute("automatic").value();
    const std::string_view selected = feature.attribute("selected").value();
    // Selection is tested first and wins over a contradiction: manual="unselected" with
    // automatic="selected" gives 1.
    if (manual == "selected" || automatic == "selected" || selected == "true" || selected == "selected")
        return 1;
    if (manual == "unselected" || automatic == "unselected" || selected == "false" || selected == "unselected")
        return 0;
    return std::nullopt;
}

}  // namespace

void ReadFeatureIdeConfiguration(std::string_view xml, CIsInSpecializationAIItem& instance, CFMDoc& doc,
                                 CInterchangeReport& report)
{
    pugi::xml_document parsed;
    const pugi::xml_parse_result result = parsed.load_buffer(xml.data(), xml.size());
    if (!result)
        FailAt(xml, result.offset, result.description());
    const pugi::xml_node root = parsed.document_element();
    const std::string_view rootName = root.name();
    // The - 1 steps back from the element's name to its "<", so that a wrong root at the very
    // start is reported at 1:1.
    if (rootName != "configuration" && rootName != "extendedConfiguration")
        FailAt(xml, root.offset_debug() - 1,
               "not a FeatureIDE configuration (its element is " + QuotedForMessage(rootName) + ")");

    // A feature without a count is kept as an entry holding nullopt, which keeps its name out of
    // the warning about unknown names.
    std::map<std::string, std::optional<int>> states;
    for (const pugi::xml_node& feature : root.children("feature")) {
        const pugi::xml_attribute name = feature.attribute("name");
        if (!name)
            FailAt(xml, feature.offset_debug() - 1, "a <feature> without a name");
        // Assignment, not insertion: when a name stands twice in the file, the later feature
        // decides.
        states[name.value()] = StateOf(feature);
    }

    // The counts set are one step, undone at once.
    CEditStepScope step(doc, [] { return "Import Configuration"; });
    const std::vector<NamedElement> named = NamedElementsOf(instance, doc);
    // A set for the look-up in the other direction, from the file's names to the concept.
    std::set<std::string> namedNames;
    for (const NamedElement& entry : named)
        namedNames.insert(entry.name);
    // An element whose name has a state gets that count, at each place it stands in the tree. A
    // named element that is undefined in the file or absent from it loses its count. A group that
    // matches nothing is skipped, because the file has no way to speak of it and its count should
    // survive the import.
    for (const NamedElement& entry : named) {
        const auto found = states.find(entry.name);
        if (found != states.end() && found->second)
            instance.SetCount(entry.element, *found->second);
        else if (!entry.name.empty())
            instance.ClearCount(entry.element);
    }
    std::string unknown;
    std::size_t unknownCount = 0;
    // The map is sorted, so the warning lists the names in byte order whatever their order in the
    // file. The counter also picks the separator: it is 0 before the first name, which gets no
    // comma.
    for (const auto& [name, state] : states)
        if (!namedNames.count(name))
            unknown += (unknownCount++ ? ", " : "") + QuotedForMessage(name);
    if (unknownCount)
        report.warnings.push_back(std::to_string(unknownCount) +
                                  " of the file's features are not in the concept: " + unknown);
    doc.ValuesEdited();
}

std::string WriteFeatureIdeConfiguration(CIsInSpecializationAIItem& instance)
{
    CFMDoc* doc = instance.GetDocument();
    pugi::xml_document out;
    pugi::xml_node declaration = out.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "no";
    pugi::xml_node root = out.append_child("configuration");
    // Names already written. An element met again through a second reference is skipped, so the
    // first one in tree order supplies the selection for that name.
    std::map<std::string, bool> written;
    // An instance without a document gives an empty <configuration> rather than an error.
    for (const NamedElement& entry : doc ? NamedElementsOf(instance, *doc) : std::vector<NamedElement>()) {
        if (entry.name.empty() || !written.emplace(entry.name, true).second)
            continue;
        bool bHasCount = false;
        const int count = CountOf(instance, entry.element, bHasCount);
        pugi::xml_node feature = root.append_child("feature");
        feature.append_attribute("automatic") = "undefined";
        // The format knows only yes and no, so a count above 1 is flattened: 2 is written as
        // "selected" and would be read back as 1.
        feature.append_attribute("manual") = !bHasCount ? "undefined" : count > 0 ? "selected" : "unselected";
        feature.append_attribute("name") = entry.name.c_str();
    }
    std::ostringstream text;
    out.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
    return text.str();
}

void ImportFeatureIdeConfiguration(const std::string& path, CIsInSpecializationAIItem& instance, CFMDoc& doc,
                                   CInterchangeReport& report)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(path, bytes, error))
        throw CInterchangeError(error);
    // The error is thrown again with the path in front. The place is not lost, as e.what() already
    // begins with line and column.
    try {
        ReadFeatureIdeConfiguration(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                    instance, doc, report);
    } catch (const CInterchangeError& e) {
        throw CInterchangeError("cannot read " + QuotedForMessage(path, kWholeText) + ": " + e.what());
    }
}

void ExportFeatureIdeConfiguration(CIsInSpecializationAIItem& instance, const std::string& path)
{
    // The text is complete before the file is touched.
    const std::string text = WriteFeatureIdeConfiguration(instance);
    std::string error;
    if (!WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()), error))
        throw CInterchangeError(error);
}
