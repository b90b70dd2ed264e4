/*
 * Turns a syntax tree into UVL text, section by section in the order the grammar demands, leaving
 * out sections that are empty. Feature and Group call each other down the tree and append to one
 * string, while values and expressions are returned as strings and joined by their callers. Names
 * are quoted where the language would not read them bare, and parentheses are added only where the
 * grouping needs them.
 */
#include "core/interchange/uvl/UvlWriter.h"

#include <set>

namespace {

// A name may stand without quotes if it starts with an ASCII letter, goes on with letters, digits
// or underscores and is no word of the language. So x_1 is plain, while or, 1x and the empty name
// are not.
bool IsPlainName(const std::string& name)
{
    static const std::set<std::string> kWords = {"namespace",   "include",     "imports",     "as",         "features",
                                                 "constraints", "constraint",  "cardinality", "mandatory",  "optional",
                                                 "or",          "alternative", "true",        "false",      "Boolean",
                                                 "Integer",     "Real",        "String",      "Arithmetic", "Type",
                                                 "sum",         "avg",         "len",         "floor",      "ceil"};
    if (name.empty() || !((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')))
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return kWords.count(name) == 0;
}

std::string Reference(const std::string& dotted)
{
    std::string text;
    std::size_t start = 0;
    // Each part is quoted on its own, since quoting the whole would make the dots part of one
    // name: a.my part.c becomes a."my part".c.
    for (std::size_t dot; (dot = dotted.find('.', start)) != std::string::npos; start = dot + 1)
        text += UvlName(dotted.substr(start, dot - start)) + ".";
    return text + UvlName(dotted.substr(start));
}

std::string Value(const CUvlValue& v);

std::string Attributes(const std::vector<CUvlAttribute>& attributes)
{
    std::string text = "{";
    for (const CUvlAttribute& a : attributes) {
        if (text.size() > 1)
            text += ", ";
        // The key is a single name, not a reference, so one containing a dot is quoted as a whole.
        text += UvlName(a.key);
        if (a.value.kind != CUvlValue::kNone)
            text += " " + Value(a.value);
    }
    return text + "}";
}

std::string Value(const CUvlValue& v)
{
    switch (v.kind) {
    case CUvlValue::kString:
        return "'" + v.text + "'";
    case CUvlValue::kAttributes:
        return Attributes(v.attributes);
    case CUvlValue::kVector: {
        std::string text = "[";
        for (const CUvlValue& item : v.items) {
            if (text.size() > 1)
                text += ", ";
            text += Value(item);
        }
        return text + "]";
    }
    default:
        return v.text;
    }
}

// A negative maximum stands for no limit: 1 and -1 give [1..*].
std::string Cardinality(int32_t min, int32_t max)
{
    return "[" + std::to_string(min) + ".." + (max < 0 ? std::string("*") : std::to_string(max)) + "]";
}

// A higher number binds tighter. The order must follow the levels of the parser's grammar, or
// written constraints would be read back with another structure. Atoms get 9 and so need no
// parentheses.
int Precedence(const CUvlExpr& e)
{
    switch (e.kind) {
    case CUvlExpr::kEquiv:
        return 1;
    case CUvlExpr::kImplies:
        return 2;
    case CUvlExpr::kOr:
        return 3;
    case CUvlExpr::kAnd:
        return 4;
    case CUvlExpr::kNot:
        return 5;
    case CUvlExpr::kCompare:
        return 6;
    case CUvlExpr::kArithmetic:
        return e.text == "+" || e.text == "-" ? 7 : 8;
    default:
        return 9;
    }
}

std::string Expr(const CUvlExpr& e);

// An operand in parentheses where the grouping to the left would read it
// otherwise.
std::string Operand(const CUvlExpr& operand, int precedence, bool right)
{
    // Equal precedence needs parentheses only on the right, because operators group to the left:
    // (a - b) - c is written a - b - c, but a - (b - c) keeps its parentheses.
    const int own = Precedence(operand);
    const bool needs = own < precedence || (right && own == precedence && operand.kind != CUvlExpr::kNot);
    return needs ? "(" + Expr(operand) + ")" : Expr(operand);
}

std::string Expr(const CUvlExpr& e)
{
    switch (e.kind) {
    case CUvlExpr::kReference:
        return Reference(e.text);
    case CUvlExpr::kNumber:
        return e.text;
    case CUvlExpr::kString:
        return "'" + e.text + "'";
    case CUvlExpr::kNot:
        // A comparison binds tighter than "!", so the negation of a == b is written !a == b, which
        // the grammar reads back as the same tree. A negated conjunction does get parentheses.
        return "!" + Operand(e.operands[0], Precedence(e), false);
    case CUvlExpr::kAggregate: {
        std::string text = e.text + "(";
        for (std::size_t i = 0; i < e.operands.size(); ++i)
            text += (i ? ", " : "") + Reference(e.operands[i].text);
        return text + ")";
    }
    default:
        break;
    }
    // Comparisons and arithmetic carry their operator in the text of the expression.
    const char* op = e.kind == CUvlExpr::kAnd       ? "&"
                     : e.kind == CUvlExpr::kOr      ? "|"
                     : e.kind == CUvlExpr::kImplies ? "=>"
                     : e.kind == CUvlExpr::kEquiv   ? "<=>"
                                                    : e.text.c_str();
    return Operand(e.operands[0], Precedence(e), false) + " " + op + " " + Operand(e.operands[1], Precedence(e), true);
}

void Feature(const CUvlFeature& f, int depth, std::string& out);

void Indent(int depth, std::string& out)
{
    out.append(static_cast<std::size_t>(depth), '\t');
}

void Group(const CUvlGroup& g, int depth, std::string& out)
{
    Indent(depth, out);
    switch (g.kind) {
    case CUvlGroup::kMandatory:
        out += "mandatory";
        break;
    case CUvlGroup::kOptional:
        out += "optional";
        break;
    case CUvlGroup::kOr:
        out += "or";
        break;
    case CUvlGroup::kAlternative:
        out += "alternative";
        break;
    case CUvlGroup::kCardinality:
        // Equal bounds use the short form: 2 and 2 give [2], 2 and 4 give [2..4].
        out += g.min == g.max ? "[" + std::to_string(g.min) + "]" : Cardinality(g.min, g.max);
        break;
    }
    out += '\n';
    for (const CUvlFeature& child : g.features)
        Feature(child, depth + 1, out);
}

// The parts of the line follow the grammar's fixed order. Groups sit one tab deeper than their
// feature and children one deeper again, and this indentation alone expresses the nesting.
void Feature(const CUvlFeature& f, int depth, std::string& out)
{
    Indent(depth, out);
    if (!f.type.empty())
        out += f.type + " ";
    out += Reference(f.name);
    if (f.hasCardinality)
        out += " cardinality " + Cardinality(f.cardMin, f.cardMax);
    if (!f.attributes.empty())
        out += " " + Attributes(f.attributes);
    out += '\n';
    for (const CUvlGroup& g : f.groups)
        Group(g, depth + 1, out);
}

}  // namespace

std::string UvlName(const std::string& name)
{
    return IsPlainName(name) ? name : "\"" + name + "\"";
}

std::string WriteUvl(const CUvlModel& model)
{
    std::string out;
    if (!model.ns.empty())
        out += "namespace " + Reference(model.ns) + "\n\n";
    if (!model.includes.empty()) {
        out += "include\n";
        // Levels are written as they are, because Reference would put quotes around words such as
        // Boolean and Arithmetic.
        for (const std::string& level : model.includes)
            out += "\t" + level + "\n";
        out += '\n';
    }
    if (!model.imports.empty()) {
        out += "imports\n";
        for (const CUvlImport& import : model.imports) {
            out += "\t" + Reference(import.ns);
            // An alias equal to the namespace means the import has no name of its own, so "as" is
            // left out.
            if (import.alias != import.ns)
                out += " as " + Reference(import.alias);
            out += '\n';
        }
        out += '\n';
    }
    if (model.root) {
        out += "features\n";
        Feature(*model.root, 1, out);
    }
    if (!model.constraints.empty()) {
        out += "\nconstraints\n";
        // Source text, where present, wins over the expression and is written unchanged, which
        // keeps its spelling and spacing.
        for (const CUvlConstraint& c : model.constraints)
            out += "\t" + (c.source.empty() ? Expr(c.expr) : c.source) + "\n";
    }
    return out;
}
