/*
 * Turns a FeatureIDE XML model into an intermediate imported model and builds a document from
 * that. The XML is parsed, the feature tree is filled recursively, the finished tree gets its
 * names, and the rules become text through an index of pointers into the tree. This order matters:
 * the pointers need a tree that no longer grows, and the rules need the names. Errors carry a line
 * and column and end the import, while content passed over or converted with loss may become a
 * warning. A separate check tells from the start of a text whether it looks like such a model.
 */
#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "core/aiitems/AIItem.h"
#include "core/framework/FileIO.h"
#include "core/framework/MessageQuoting.h"
#include "core/framework/Progress.h"
#include "core/interchange/Formula.h"
#include "core/interchange/ModelAssembly.h"
#include "core/interchange/RuleNames.h"
#include "core/interchange/featureide/FeatureIdeFormat.h"

namespace {

// Good for one import: names, ignored elements and the depth counter gather in members, and Run
// moves the model out at its end. The object holds only a view of the bytes and a reference to the
// report, so both must outlive it.
class CFeatureIdeImporter {
public:
    CFeatureIdeImporter(const std::vector<uint8_t>& bytes, CInterchangeReport& report)
        : m_text(reinterpret_cast<const char*>(bytes.data()), bytes.size())
        , m_report(report)
    {
        // Notes where each line after the first begins: a text of "a", a line break and "bc" gives
        // just {2}. Place supplies the start of the first line itself.
        for (std::size_t i = 0; i < m_text.size(); ++i)
            if (m_text[i] == '\n')
                m_lineStarts.push_back(i + 1);
    }

    CImportedModel Run()
    {
        pugi::xml_document xml;
        const pugi::xml_parse_result result = xml.load_buffer(m_text.data(), m_text.size());
        if (!result)
            Fail(std::string("the XML is not well formed: ") + result.description(), result.offset);
        pugi::xml_node model = xml.child("featureModel");
        if (!model)
            model = xml.child("extendedFeatureModel");
        if (!model)
            Fail("no <featureModel> or <extendedFeatureModel> element", 0);
        const pugi::xml_node structure = model.child("struct");
        std::vector<pugi::xml_node> roots;
        for (pugi::xml_node n : structure.children())
            if (n.type() == pugi::node_element)
                roots.push_back(n);
        // A missing <struct> is a null node without children, so it fails here as well, and is
        // reported at offset 0 because it has no place of its own.
        if (roots.size() != 1)
            Fail("<struct> must hold exactly one root feature", structure ? structure.offset_debug() : 0);
        m_model.concepts.emplace_back();
        // The reference stays valid because no second concept is added while the importer runs.
        CImportedElement& root = m_model.concepts.back().root;
        Element(roots.front(), root, true);
        root.cardinality = CFMCardinality(1, 1);
        Comments(model, root);
        // Must stand between Element and Constraints: Element fills only originalName, while the
        // variables of a rule are written with name.
        NameImportedModel(m_model);
        Constraints(model.child("constraints"));
        // An unknown section beside <struct> only earns a warning, whereas an unknown element
        // inside the feature tree is refused by Element. As m_ignored is a set, a name is listed
        // once however often it occurs.
        for (pugi::xml_node n : model.children())
            if (n.type() == pugi::node_element && !IsKnownSection(n.name()))
                m_ignored.insert(n.name());
        if (!m_ignored.empty()) {
            std::string names;
            for (const std::string& name : m_ignored)
                names += (names.empty() ? "<" : ", <") + name + ">";
            m_report.warnings.push_back("not read, as the model has no place for it: " + names);
        }
        // A member is not moved implicitly on return, so without std::move the whole tree would be
        // copied. The pointers in m_byName must not be used after this.
        return std::move(m_model);
    }

private:
    static bool IsKnownSection(const std::string& name)
    {
        // Run reads the first three; the other three are passed over without a warning.
        return name == "struct" || name == "constraints" || name == "comments" || name == "properties" ||
               name == "calculations" || name == "featureOrder";
    }

    std::pair<int, int> Place(std::ptrdiff_t offset) const
    {
        const auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), static_cast<std::size_t>(offset));
        const std::size_t line = static_cast<std::size_t>(it - m_lineStarts.begin());
        const std::size_t start = line == 0 ? 0 : m_lineStarts[line - 1];
        return {static_cast<int>(line) + 1, static_cast<int>(static_cast<std::size_t>(offset) - start) + 1};
    }

    [[noreturn]] void Fail(const std::string& message, std::ptrdiff_t offset) const
    {
        const auto [line, column] = Place(offset);
        throw CInterchangeError(message, line, column);
    }

    // Features and formulas nest at most this deep; the file is refused
    // beyond, before the stack runs out.
    static constexpr int kMaxNesting = 1000;

    // Counts one level while a call of Element or Formula runs and takes it back when the call
    // ends, so siblings do not add up. Level 1000 still passes and level 1001 fails. Copying is
    // disabled because a copy would be taken back without having been counted.
    struct CDepth {
        CDepth(CFeatureIdeImporter& importer, pugi::xml_node n) : m_importer(importer)
        {
            if (++m_importer.m_depth > kMaxNesting)
                m_importer.Fail("nested too deeply", n.offset_debug());
        }
        ~CDepth() { --m_importer.m_depth; }
        CDepth(const CDepth&) = delete;
        CDepth& operator=(const CDepth&) = delete;

    private:
        CFeatureIdeImporter& m_importer;
    };

    // Fills e from one feature element and, through Child, from everything below it. Flags come
    // first in its values, followed by descriptions and attributes in the order of the XML.
    void Element(pugi::xml_node n, CImportedElement& e, bool mandatory)
    {
        const CDepth depth(*this, n);
        ProgressTick();
        const std::string kind = n.name();
        if (kind != "and" && kind != "or" && kind != "alt" && kind != "feature")
            Fail("<" + kind + "> is no feature; <and>, <or>, <alt> or <feature> expected", n.offset_debug());
        const pugi::xml_attribute name = n.attribute("name");
        if (!name)
            Fail("the feature has no name", n.offset_debug());
        // Kept as the XML gives it, without going through ModelText, because a <var> is looked up
        // by this same text.
        e.originalName = name.value();
        // The set spans the whole tree, so a name must be unique across all levels. Group helpers
        // do not pass through here, and their names are not checked.
        if (!m_names.insert(e.originalName).second)
            Fail("the feature name " + QuotedForMessage(e.originalName) + " is used twice", n.offset_debug());
        e.cardinality = mandatory ? CFMCardinality(1, 1) : CFMCardinality(0, 1);
        Flag(n, "abstract", e);
        Flag(n, "hidden", e);
        std::vector<pugi::xml_node> children;
        // Text and comment nodes are skipped. An element that is none of the kinds named below
        // counts as a child feature, and Element refuses it later if its name is wrong.
        for (pugi::xml_node child : n.children()) {
            const std::string childKind = child.name();
            if (child.type() != pugi::node_element)
                continue;
            if (childKind == "description")
                Description(child, e);
            else if (childKind == "attribute")
                Attribute(child, e);
            else if (childKind == "graphics" || childKind == "property" || childKind == "tags")
                m_ignored.insert(childKind);
            else
                children.push_back(child);
        }
        if (kind == "and" || kind == "feature") {
            for (pugi::xml_node child : children) {
                // The slot is added first and filled in place. Reading the child grows only the
                // child's own list, so the reference holds; the next emplace_back may move the
                // siblings, which is why pointers to elements are taken only once the tree is
                // complete.
                e.children.emplace_back();
                Child(child, e.children.back(), child.attribute("mandatory").as_bool());
            }
            return;
        }
        // <or> and <alt> become an extra group element between the feature and its children: 1..1
        // for <alt>, 1..* for <or>. The children inside are optional whatever their "mandatory"
        // says, since the group's cardinality decides how many are chosen.
        CImportedElement group;
        group.kind = CImportedElement::kGroup;
        group.cardinality = kind == "alt" ? CFMCardinality(1, 1) : CFMCardinality(1, CFMCardinality::kStar);
        for (pugi::xml_node child : children) {
            group.children.emplace_back();
            Child(child, group.children.back(), false);
        }
        e.children.push_back(std::move(group));
    }

    // A child feature, or a helper feature that stands for a group of ours.
    void Child(pugi::xml_node n, CImportedElement& e, bool mandatory)
    {
        // The mark at the start of the description alone decides: rfind with position 0 is a test
        // for a prefix. Without the mark the element is an ordinary feature.
        const std::string description = n.child_value("description");
        if (description.rfind(kGroupHelperMark, 0) != 0) {
            Element(n, e, mandatory);
            return;
        }
        // A helper adds no feature of its own: the element becomes the group, its bounds come from
        // the text after the mark, and `mandatory` has no effect.
        e.kind = CImportedElement::kGroup;
        const std::string bounds = description.substr(std::string(kGroupHelperMark).size());
        const std::size_t dots = bounds.find("..");
        if (bounds.size() < 5 || bounds.front() != '[' || bounds.back() != ']' || dots == std::string::npos ||
            !e.cardinality.ParseCardinality(bounds.substr(1, dots - 1), bounds.substr(dots + 2)))
            Fail("the group helper's cardinality " + QuotedForMessage(bounds) + " cannot be read", n.offset_debug());
        for (pugi::xml_node child : n.children()) {
            const std::string childKind = child.name();
            if (child.type() != pugi::node_element || childKind == "description")
                continue;
            e.children.emplace_back();
            // Goes straight to Element, not Child, so a helper directly inside a helper is read as
            // a feature.
            Element(child, e.children.back(), false);
        }
    }

    // Only a true flag leaves a value; one that is absent or false adds nothing to the feature.
    void Flag(pugi::xml_node n, const char* name, CImportedElement& e)
    {
        if (n.attribute(name).as_bool())
            e.values.emplace_back(m_model.Item(name, kAIItemBoolean), CImportedValue{"1", 0});
    }

    // Loss is not an error: the converted text is used, and the warning quotes the text as it was.
    std::string ModelText(const std::string& utf8)
    {
        bool lossy = false;
        std::string text = ToModelText(utf8, lossy);
        if (lossy)
            m_report.warnings.push_back("a text holds characters that the model's code page cannot hold: " +
                                        QuotedForMessage(utf8));
        return text;
    }

    void Description(pugi::xml_node n, CImportedElement& e)
    {
        e.values.emplace_back(m_model.Item("description", kAIItemTextual),
                              CImportedValue{ModelText(n.child_value()), 0});
    }

    void Attribute(pugi::xml_node n, CImportedElement& e)
    {
        const std::string type = n.attribute("type").value();
        // A missing or unknown type falls back to text.
        const int kind = type == "boolean"  ? kAIItemBoolean
                         : type == "long"   ? kAIItemInteger
                         : type == "double" ? kAIItemNumeric
                                            : kAIItemTextual;
        // The item is requested before the value is looked for, so an attribute without a value
        // still reaches m_model.Item but adds nothing to the feature.
        const int item = m_model.Item(ModelText(n.attribute("name").value()), kind);
        const pugi::xml_attribute value = n.attribute("value");
        if (!value)
            return;
        CImportedValue v;
        if (kind == kAIItemBoolean)
            v.text = value.as_bool() ? "1" : "0";
        else if (kind == kAIItemInteger)
            v.text = std::to_string(value.as_int());
        else if (kind == kAIItemNumeric)
            v.number = value.as_double();
        else
            v.text = ModelText(value.value());
        e.values.emplace_back(item, v);
    }

    void Comments(pugi::xml_node model, CImportedElement& root)
    {
        std::string text;
        // Comments are joined in their order, one to a line, and converted together, so they raise
        // at most one warning between them.
        for (pugi::xml_node c : model.child("comments").children("c"))
            text += (text.empty() ? "" : "\n") + std::string(c.child_value());
        if (!text.empty())
            root.values.emplace_back(m_model.Item("comments", kAIItemTextual), CImportedValue{ModelText(text), 0});
    }

    // Groups are walked through but not entered, so a rule cannot name one. The stored pointers
    // lead into m_model, whose tree must not change from here on.
    void IndexNames(const CImportedElement& e)
    {
        if (e.kind == CImportedElement::kFeature)
            m_byName[e.originalName] = &e;
        for (const CImportedElement& child : e.children)
            IndexNames(child);
    }

    void Constraints(pugi::xml_node constraints)
    {
        CImportedConcept& c = m_model.concepts.back();
        IndexNames(c.root);
        for (pugi::xml_node rule : constraints.children("rule")) {
            // A <description> in a rule does not count as an operand. Without a <constraints>
            // section the node is null and the loop does not run.
            std::vector<pugi::xml_node> operands = Operands(rule);
            if (operands.size() != 1)
                Fail("a <rule> holds one formula", rule.offset_debug());
            c.rules.push_back(ToRuleText(Formula(operands.front())));
        }
    }

    static std::vector<pugi::xml_node> Operands(pugi::xml_node n)
    {
        std::vector<pugi::xml_node> operands;
        for (pugi::xml_node child : n.children())
            if (child.type() == pugi::node_element && std::string(child.name()) != "description")
                operands.push_back(child);
        return operands;
    }

    // Builds the formula bottom-up from the XML, calling itself for the operands. Fail does not
    // return, so an unknown element needs no result.
    CFormula Formula(pugi::xml_node n)
    {
        const CDepth depth(*this, n);
        const std::string kind = n.name();
        if (kind == "var") {
            // Found by the name in the XML, but written with the name the model uses.
            auto it = m_byName.find(n.child_value());
            if (it == m_byName.end())
                Fail("the rule names no feature: " + QuotedForMessage(n.child_value()), n.offset_debug());
            return CFormula::Var(it->second->name);
        }
        std::vector<pugi::xml_node> operands = Operands(n);
        auto expect = [&](std::size_t count) {
            if (operands.size() != count)
                Fail("<" + kind + "> holds " + std::to_string(count) + " formula(s)", n.offset_debug());
        };
        if (kind == "not") {
            expect(1);
            return CFormula::Unary(CFormula::kNot, Formula(operands[0]));
        }
        if (kind == "imp" || kind == "eq") {
            expect(2);
            return CFormula::Binary(kind == "imp" ? CFormula::kImplies : CFormula::kEquiv, Formula(operands[0]),
                                    Formula(operands[1]));
        }
        if (kind == "conj" || kind == "disj")
            return Chain(kind == "conj" ? CFormula::kAnd : CFormula::kOr, operands, n);
        if (kind == "atmost1")
            return AtMostOne(operands, n);
        Fail("<" + kind + "> is no formula", n.offset_debug());
    }

    CFormula Chain(CFormula::Op op, const std::vector<pugi::xml_node>& operands, pugi::xml_node n)
    {
        if (operands.empty())
            Fail("<" + std::string(n.name()) + "> holds no formula", n.offset_debug());
        // Folds from the right: for a, b, c it starts with c, makes b op c, then a op (b op c). A
        // single operand is returned as it is, and the check above keeps back() from an empty
        // list.
        CFormula f = Formula(operands.back());
        for (std::size_t i = operands.size() - 1; i-- > 0;)
            f = CFormula::Binary(op, Formula(operands[i]), std::move(f));
        return f;
    }

    // No two of them: !(a & b) for every pair.
    CFormula AtMostOne(const std::vector<pugi::xml_node>& operands, pugi::xml_node n)
    {
        if (operands.size() < 2)
            Fail("<atmost1> holds at least two formulas", n.offset_debug());
        std::vector<CFormula> pairs;
        // Three operands give !(a & b), !(a & c) and !(b & c), joined from the right as in Chain;
        // n operands give n(n-1)/2 pairs. Each operand is read anew for every pair it is in. At
        // least two operands mean at least one pair, which back() needs.
        for (std::size_t i = 0; i < operands.size(); ++i)
            for (std::size_t j = i + 1; j < operands.size(); ++j)
                pairs.push_back(CFormula::Unary(
                    CFormula::kNot, CFormula::Binary(CFormula::kAnd, Formula(operands[i]), Formula(operands[j]))));
        CFormula f = std::move(pairs.back());
        for (std::size_t i = pairs.size() - 1; i-- > 0;)
            f = CFormula::Binary(CFormula::kAnd, std::move(pairs[i]), std::move(f));
        return f;
    }

    // A view of the caller's bytes, used after parsing only to turn offsets into lines.
    std::string_view m_text;
    CInterchangeReport& m_report;
    std::vector<std::size_t> m_lineStarts;
    CImportedModel m_model;
    std::set<std::string> m_names;
    std::set<std::string> m_ignored;
    std::unordered_map<std::string, const CImportedElement*> m_byName;
    int m_depth = 0;
};

}  // namespace

void ImportFeatureIdeModel(const std::string& path, CFMDoc& doc, CInterchangeReport& report)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(path, bytes, error))
        throw CInterchangeError(error);
    // Warnings are gathered apart and handed over last, so an import that throws leaves the
    // caller's report unchanged. The document is not touched until the whole model has been read.
    CInterchangeReport found;
    CImportedModel model = CFeatureIdeImporter(bytes, found).Run();
    BuildDocument(model, doc);
    report.warnings.insert(report.warnings.end(), found.warnings.begin(), found.warnings.end());
}

bool LooksLikeFeatureIdeModel(std::string_view head)
{
    const std::size_t start = head.find('<');
    if (start == std::string_view::npos)
        return false;
    // The first '<' not followed by '?' or '!' decides. In <?xml ...?><featureModel> the first is
    // skipped and the second gives true; <struct> gives false. A head that ends before such a tag
    // gives false.
    for (std::size_t p = start; (p = head.find('<', p)) != std::string_view::npos; ++p) {
        const std::string_view rest = head.substr(p + 1);
        if (rest.rfind("?", 0) == 0 || rest.rfind("!", 0) == 0)
            continue;  // the declaration, comments
        return rest.rfind("featureModel", 0) == 0 || rest.rfind("extendedFeatureModel", 0) == 0;
    }
    return false;
}
