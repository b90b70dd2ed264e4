/*
 * Builds a CUvlModel from UVL text by recursive descent, with one method for each construct and
 * the lexer's tokens as input. Model reads the sections in their fixed order; Feature and Group
 * call each other down the tree; attributes and the constraints section share the same expression
 * methods. Those run from the weakest operator, in Equivalence, to the single operand, in Atom.
 * Whatever does not fit throws CInterchangeError with a position, and the first such error ends
 * the parse. Constructs that can nest without limit count their depth against
 * CUvlParser::kMaxNesting.
 */
#include "core/interchange/uvl/UvlParser.h"

#include <set>
#include <utility>

#include "core/interchange/InterchangeError.h"
#include "core/interchange/uvl/UvlLexer.h"

namespace {

bool IsKeyword(std::string_view name)
{
    static const std::set<std::string, std::less<>> kKeywords = {
        "namespace",   "include",   "imports",  "as",     "features",    "constraints", "constraint",
        "cardinality", "mandatory", "optional", "or",     "alternative", "true",        "false",
        "Boolean",     "Integer",   "Real",     "String", "Arithmetic",  "Type",        "sum",
        "avg",         "len",       "floor",    "ceil"};
    // Most names are longer than the longest word or start with none of the
    // words' first letters.
    constexpr std::size_t kLongest = 11;
    // A shortcut before the lookup. A word added to the table needs its first letter in this
    // string and a length within kLongest, or it would be taken for an ordinary name.
    if (name.empty() || name.size() > kLongest ||
        std::string_view("niafcmotBIRSATsl").find(name[0]) == std::string_view::npos)
        return false;
    return kKeywords.count(name) != 0;
}

// A reference counts as boolean here and as a value in IsValueExpr, since the parser does not know
// whether a name stands for a feature or for an attribute. So both "A & B" and "A.x + 1" pass.
bool IsBoolean(const CUvlExpr& e)
{
    switch (e.kind) {
    case CUvlExpr::kReference:
    case CUvlExpr::kNot:
    case CUvlExpr::kAnd:
    case CUvlExpr::kOr:
    case CUvlExpr::kImplies:
    case CUvlExpr::kEquiv:
    case CUvlExpr::kCompare:
        return true;
    default:
        return false;
    }
}

bool IsValueExpr(const CUvlExpr& e)
{
    return e.kind == CUvlExpr::kReference || !IsBoolean(e);
}

// Each method expects the first token of its construct to be the next one and leaves the first
// token after it unread. Nothing is ever put back; where one token does not decide, the methods
// look one further ahead.
class CParser {
public:
    explicit CParser(std::string_view text) : m_text(text), m_lexer(text) {}

    CUvlModel Model()
    {
        CUvlModel model;
        // Each section may be absent, but the order is fixed. With "constraints" before
        // "features", the test for "features" has already gone by when that word turns up, and the
        // check for the end refuses it.
        if (SeesKeyword("namespace")) {
            Next();
            model.ns = Reference();
            Expect(CUvlToken::kNewline, "a line break expected after the namespace");
        }
        if (SeesKeyword("include"))
            Includes(model);
        if (SeesKeyword("imports"))
            Imports(model);
        if (SeesKeyword("features")) {
            Next();
            Expect(CUvlToken::kNewline, "a line break expected after \"features\"");
            Expect(CUvlToken::kIndent, "the root feature expected, indented below \"features\"");
            model.root = std::make_unique<CUvlFeature>(Feature());
            // A second feature at the root's depth brings no Dedent, so "A" and "B" side by side
            // under "features" fail at B.
            Expect(CUvlToken::kDedent, "one root feature expected; this line is not below it");
        }
        if (SeesKeyword("constraints"))
            Constraints(model.constraints);
        if (!Sees(CUvlToken::kEnd))
            Fail("\"namespace\", \"include\", \"imports\", \"features\" or \"constraints\" expected in this place");
        return model;
    }

private:
    const CUvlToken& Peek(std::size_t ahead = 0) const { return m_lexer.Peek(ahead); }
    CUvlToken Next()
    {
        CUvlToken token = m_lexer.Next();
        // Kept so that Constraints can tell where a constraint's text ends after its last token is
        // gone.
        m_lastEnd = token.end;
        return token;
    }
    bool Sees(CUvlToken::Kind kind) const { return Peek().kind == kind; }
    // The lexer has no kind for keywords, so they are names with a certain text. A quoted name has
    // another kind and is thus never a keyword: "or" in double quotes can name a feature.
    bool SeesKeyword(std::string_view word) const { return Peek().kind == CUvlToken::kName && Peek().text == word; }
    bool SeesSymbol(std::string_view symbol, std::size_t ahead = 0) const
    {
        return Peek(ahead).kind == CUvlToken::kSymbol && Peek(ahead).text == symbol;
    }
    bool SeesId(std::size_t ahead = 0) const
    {
        const CUvlToken& t = Peek(ahead);
        return t.kind == CUvlToken::kQuotedName || (t.kind == CUvlToken::kName && !IsKeyword(t.text));
    }
    void Expect(CUvlToken::Kind kind, const char* message)
    {
        if (!Sees(kind))
            Fail(message);
        Next();
    }
    void ExpectSymbol(const char* symbol)
    {
        if (!SeesSymbol(symbol))
            Fail(std::string("\"") + symbol + "\" expected");
        Next();
    }
    // Points at the next unread token. Where the fault lies with an earlier token, the methods
    // keep that token and throw on their own.
    [[noreturn]] void Fail(const std::string& message) const
    {
        throw CInterchangeError(message, Peek().line, Peek().column);
    }

    // Called by the methods through which recursion passes: features, attribute lists, vectors,
    // negations and parentheses. All share one count, so mixed nesting is bounded too. An
    // exception leaves the count raised, which does no harm as the parse is over then.
    void Enter()
    {
        if (++m_depth > CUvlParser::kMaxNesting)
            Fail("nested too deeply");
    }
    void Leave() { --m_depth; }

    // An indented block of lines, each read by `line`; none when the next
    // line is not indented.
    template <class Line>
    void OptionalBlock(Line line)
    {
        if (!Sees(CUvlToken::kIndent))
            return;
        Next();
        // Each call of `line` has to take at least one token or throw, or this loop would not end.
        while (!Sees(CUvlToken::kDedent) && !Sees(CUvlToken::kEnd))
            line();
        Expect(CUvlToken::kDedent, "the block does not end");
    }

    void Includes(CUvlModel& model)
    {
        Next();
        Expect(CUvlToken::kNewline, "a line break expected after \"include\"");
        OptionalBlock([&] {
            std::string level;
            // A level arrives in pieces, because "-" and "." are symbols:
            // "Boolean.group-cardinality" is five tokens. They are joined again before the lookup,
            // and blanks between them are lost.
            while (!Sees(CUvlToken::kNewline) && !Sees(CUvlToken::kEnd)) {
                const CUvlToken& t = Next();
                if (t.kind != CUvlToken::kName && t.kind != CUvlToken::kSymbol)
                    Fail("a language level expected");
                level += t.text;
            }
            // The level has been read by now, so the error names its line and the first column.
            if (!IsLanguageLevel(level))
                throw CInterchangeError("\"" + level + "\" is not a language level", Peek().line, 1);
            model.includes.push_back(level);
            Expect(CUvlToken::kNewline, "a line break expected");
        });
    }

    static bool IsLanguageLevel(const std::string& level)
    {
        static const std::set<std::string> kMajor = {"Boolean", "Arithmetic", "Type"};
        static const std::set<std::string> kMinor = {"*", "group-cardinality", "feature-cardinality",
                                                     "aggregate-function", "string-constraints"};
        const std::size_t dot = level.find('.');
        if (dot == std::string::npos)
            return kMajor.count(level) != 0;
        // The split is at the first dot, so in "Type.a.b" the minor part is "a.b", which is not in
        // the set.
        return kMajor.count(level.substr(0, dot)) != 0 && kMinor.count(level.substr(dot + 1)) != 0;
    }

    void Imports(CUvlModel& model)
    {
        Next();
        Expect(CUvlToken::kNewline, "a line break expected after \"imports\"");
        OptionalBlock([&] {
            // The position is taken before Reference moves on, so that an error about this import
            // can still point at it.
            CUvlImport import;
            import.line = Peek().line;
            import.column = Peek().column;
            import.ns = Reference();
            import.alias = import.ns;
            if (SeesKeyword("as")) {
                Next();
                import.alias = Reference();
            }
            model.imports.push_back(std::move(import));
            Expect(CUvlToken::kNewline, "a line break expected after the import");
        });
    }

    std::string Id()
    {
        // A word of the language gets a message of its own, since double quotes would make it
        // usable.
        if (!SeesId()) {
            if (Sees(CUvlToken::kName))
                Fail("\"" + std::string(Peek().text) +
                     "\" is a word of the language, not a name; put it in double quotes");
            Fail("a name expected");
        }
        return std::string(Next().text);
    }

    std::string Reference()
    {
        std::string name = Id();
        // The dot is taken only when a name follows. Before a keyword it stays unread, and the
        // caller then refuses it as an unexpected token. The parts come without their quotes and
        // are joined by dots, so "a.b" is one string.
        while (SeesSymbol(".") && SeesId(1)) {
            Next();
            name += '.';
            name += Id();
        }
        return name;
    }

    CUvlFeature Feature()
    {
        // Group does not count for itself: it is called from here alone, so each level of groups
        // passes this line.
        Enter();
        CUvlFeature f;
        static const std::set<std::string, std::less<>> kTypes = {"Boolean", "Integer", "Real", "String"};
        // A type word is a type only in front of a name, as in "String E". Standing alone it is
        // left for Reference, which refuses it as a keyword. The position stored below is that of
        // the name, not of the type.
        if (Sees(CUvlToken::kName) && kTypes.count(Peek().text) && SeesId(1))
            f.type = std::string(Next().text);
        f.line = Peek().line;
        f.column = Peek().column;
        f.name = Reference();
        if (SeesKeyword("cardinality")) {
            Next();
            if (!Sees(CUvlToken::kCardinality))
                Fail("a cardinality such as [1..3] expected");
            const CUvlToken& t = Next();
            f.hasCardinality = true;
            f.cardMin = t.min;
            f.cardMax = t.max;
        }
        if (SeesSymbol("{"))
            f.attributes = Attributes();
        Expect(CUvlToken::kNewline, "a line break expected after the feature");
        // A feature without an indented block is a leaf and keeps an empty list of groups.
        if (Sees(CUvlToken::kIndent)) {
            Next();
            while (!Sees(CUvlToken::kDedent) && !Sees(CUvlToken::kEnd))
                f.groups.push_back(Group());
            Expect(CUvlToken::kDedent, "the feature's groups do not end");
        }
        Leave();
        return f;
    }

    // The bounds are set for a cardinality alone; the four words set only the kind, and whoever
    // reads the model has to go by that.
    CUvlGroup Group()
    {
        CUvlGroup g;
        const CUvlToken t = Peek();
        if (t.kind == CUvlToken::kCardinality) {
            g.kind = CUvlGroup::kCardinality;
            g.min = t.min;
            g.max = t.max;
        } else if (t.kind == CUvlToken::kName && t.text == "mandatory") {
            g.kind = CUvlGroup::kMandatory;
        } else if (t.kind == CUvlToken::kName && t.text == "optional") {
            g.kind = CUvlGroup::kOptional;
        } else if (t.kind == CUvlToken::kName && t.text == "or") {
            g.kind = CUvlGroup::kOr;
        } else if (t.kind == CUvlToken::kName && t.text == "alternative") {
            g.kind = CUvlGroup::kAlternative;
        } else {
            Fail("a group expected here (mandatory, optional, or, alternative or a cardinality such as [1..2])");
        }
        Next();
        Expect(CUvlToken::kNewline, "a line break expected after the group");
        // Unlike a feature, a group must have something below it, so a bare "optional" is refused.
        Expect(CUvlToken::kIndent, "the group's features expected, indented below it");
        while (!Sees(CUvlToken::kDedent) && !Sees(CUvlToken::kEnd))
            g.features.push_back(Feature());
        Expect(CUvlToken::kDedent, "the group does not end");
        return g;
    }

    // Line breaks between the braces do not get here, as the lexer drops them inside brackets.
    // "{}" gives an empty list, while a comma before the closing brace fails, because Attribute
    // then finds no name.
    std::vector<CUvlAttribute> Attributes()
    {
        Enter();
        ExpectSymbol("{");
        std::vector<CUvlAttribute> attributes;
        if (!SeesSymbol("}")) {
            attributes.push_back(Attribute());
            while (SeesSymbol(",")) {
                Next();
                attributes.push_back(Attribute());
            }
        }
        ExpectSymbol("}");
        Leave();
        return attributes;
    }

    CUvlAttribute Attribute()
    {
        CUvlAttribute a;
        // Both keywords must be tested before Id, which would refuse them. "constraint" takes one
        // expression, "constraints" a list in square brackets that may be empty.
        if (SeesKeyword("constraint")) {
            Next();
            a.key = "constraint";
            a.isConstraint = true;
            a.constraints.push_back(Constraint());
            return a;
        }
        if (SeesKeyword("constraints")) {
            Next();
            a.key = "constraints";
            a.isConstraint = true;
            ExpectSymbol("[");
            if (!SeesSymbol("]")) {
                a.constraints.push_back(Constraint());
                while (SeesSymbol(",")) {
                    Next();
                    a.constraints.push_back(Constraint());
                }
            }
            ExpectSymbol("]");
            return a;
        }
        a.key = Id();
        // A key alone, as in "{Eco}", leaves the value as it was constructed.
        if (!SeesSymbol(",") && !SeesSymbol("}"))
            a.value = Value();
        return a;
    }

    CUvlValue Value()
    {
        CUvlValue v;
        const CUvlToken t = Peek();
        if (t.kind == CUvlToken::kName && (t.text == "true" || t.text == "false")) {
            v.kind = CUvlValue::kBoolean;
        } else if (t.kind == CUvlToken::kInteger) {
            v.kind = CUvlValue::kInteger;
        } else if (t.kind == CUvlToken::kFloat) {
            v.kind = CUvlValue::kFloat;
        } else if (t.kind == CUvlToken::kString) {
            v.kind = CUvlValue::kString;
        } else if (SeesSymbol("{")) {
            v.kind = CUvlValue::kAttributes;
            v.attributes = Attributes();
            // Attributes has already taken the closing brace; going on to the common end would
            // swallow the token after it.
            return v;
        } else if (SeesSymbol("[")) {
            v.kind = CUvlValue::kVector;
            v.items = Vector();
            return v;
        } else {
            Fail("a value expected (true, false, a number, a 'string', {attributes} or [values])");
        }
        // The text is kept as written, without conversion to a number, so "1.50" keeps its last
        // digit and a number too large for a machine type does no harm here.
        v.text = std::string(Next().text);
        return v;
    }

    std::vector<CUvlValue> Vector()
    {
        Enter();
        ExpectSymbol("[");
        std::vector<CUvlValue> items;
        if (!SeesSymbol("]")) {
            items.push_back(Value());
            while (SeesSymbol(",")) {
                Next();
                items.push_back(Value());
            }
        }
        ExpectSymbol("]");
        Leave();
        return items;
    }

    void Constraints(std::vector<CUvlConstraint>& constraints)
    {
        Next();
        Expect(CUvlToken::kNewline, "a line break expected after \"constraints\"");
        OptionalBlock([&] {
            CUvlConstraint c;
            c.line = Peek().line;
            // The source is cut from the text between the first token's start and the last token's
            // end: a line "\tCar.Price > 2" gives "Car.Price > 2". Comments inside are kept, one
            // after the end is not. The offsets fit because the lexer was built on the same text.
            const std::size_t begin = Peek().begin;
            c.expr = Constraint();
            c.source = std::string(m_text.substr(begin, m_lastEnd - begin));
            constraints.push_back(std::move(c));
            Expect(CUvlToken::kNewline, "the constraint should end here");
        });
    }

    CUvlExpr Constraint()
    {
        const CUvlToken start = Peek();
        CUvlExpr e = Equivalence();
        // Tested once the whole expression is read, since its kind depends on the outermost
        // operator: "A + 1" is refused at the A, "A + 1 > 2" is accepted.
        if (!IsBoolean(e))
            throw CInterchangeError("a constraint must be true or false; this is a value", start.line, start.column);
        return e;
    }

    CUvlExpr Node(CUvlExpr::Kind kind, std::string text, const CUvlToken& at)
    {
        CUvlExpr e;
        e.kind = kind;
        e.text = std::move(text);
        e.line = at.line;
        e.column = at.column;
        return e;
    }

    // A chain of one level's operators, grouped to the left.
    template <class Operand>
    CUvlExpr LeftChain(Operand operand, std::initializer_list<std::string_view> ops, CUvlExpr::Kind kind, bool boolean)
    {
        // Each round makes the expression so far the left operand of the next: "a - b - c" becomes
        // (a - b) and then (a - b) - c. "=>" groups the same way, so "A => B => C" reads as (A =>
        // B) => C.
        CUvlExpr left = operand();
        for (;;) {
            const CUvlToken& next = Peek();
            if (next.kind != CUvlToken::kSymbol)
                return left;
            std::string_view op;
            for (const std::string_view candidate : ops)
                if (next.text == candidate)
                    op = candidate;
            if (op.empty())
                return left;
            // From here on `next` must not be used, as the lexer may have cleared its queue. `at`
            // is a copy that lives as long as the reference.
            const CUvlToken& at = Next();
            CUvlExpr right = operand();
            // Both operands are read before either is checked, so a syntax error on the right is
            // reported ahead of a wrong kind on the left. The error for a wrong kind points at the
            // operator.
            CheckOperand(left, boolean, at);
            CheckOperand(right, boolean, at);
            CUvlExpr e = Node(kind, std::string(op), at);
            e.operands.reserve(2);
            e.operands.push_back(std::move(left));
            e.operands.push_back(std::move(right));
            left = std::move(e);
        }
    }

    static void CheckOperand(const CUvlExpr& e, bool boolean, const CUvlToken& at)
    {
        if (boolean && !IsBoolean(e))
            throw CInterchangeError("\"" + std::string(at.text) + "\" needs constraints on both sides, not values",
                                    at.line, at.column);
        if (!boolean && !IsValueExpr(e))
            throw CInterchangeError("\"" + std::string(at.text) + "\" needs values on both sides, not constraints",
                                    at.line, at.column);
    }

    // Each level reads its operands through the next tighter one, so the order of these methods is
    // the precedence: "A | B => C & D" is (A | B) => (C & D).
    CUvlExpr Equivalence()
    {
        return LeftChain([this] { return Implication(); }, {"<=>"}, CUvlExpr::kEquiv, true);
    }
    CUvlExpr Implication()
    {
        return LeftChain([this] { return Disjunction(); }, {"=>"}, CUvlExpr::kImplies, true);
    }
    CUvlExpr Disjunction()
    {
        return LeftChain([this] { return Conjunction(); }, {"|"}, CUvlExpr::kOr, true);
    }
    CUvlExpr Conjunction()
    {
        return LeftChain([this] { return Negation(); }, {"&"}, CUvlExpr::kAnd, true);
    }

    // Binds looser than a comparison: "!A == B" negates the whole of A == B. It calls itself for
    // "!!A", which is why it counts depth.
    CUvlExpr Negation()
    {
        if (!SeesSymbol("!"))
            return Comparison();
        Enter();
        const CUvlToken& at = Next();
        CUvlExpr operand = Negation();
        CheckOperand(operand, true, at);
        CUvlExpr e = Node(CUvlExpr::kNot, "!", at);
        e.operands.push_back(std::move(operand));
        Leave();
        return e;
    }

    // A comparison is not a value, so a chain such as "a < b < c" is refused at its second
    // operator, when the first comparison becomes the left operand.
    CUvlExpr Comparison()
    {
        return LeftChain([this] { return Sum(); }, {"==", "!=", "<", "<=", ">", ">="}, CUvlExpr::kCompare, false);
    }
    CUvlExpr Sum()
    {
        return LeftChain([this] { return Product(); }, {"+", "-"}, CUvlExpr::kArithmetic, false);
    }
    CUvlExpr Product()
    {
        return LeftChain([this] { return Atom(); }, {"*", "/"}, CUvlExpr::kArithmetic, false);
    }

    CUvlExpr Atom()
    {
        const CUvlToken t = Peek();
        if (SeesSymbol("(")) {
            Enter();
            Next();
            // Inside parentheses reading starts again at the weakest operator, so they may hold a
            // constraint or a value. They leave no node; the operator around them checks the kind
            // of what they held.
            CUvlExpr inner = Equivalence();
            // With the bracket open, line breaks give no tokens, so its absence may show only
            // lines later. The error therefore points at the opening one.
            if (!SeesSymbol(")"))
                throw CInterchangeError("this \"(\" is not closed", t.line, t.column);
            Next();
            Leave();
            return inner;
        }
        if (t.kind == CUvlToken::kInteger || t.kind == CUvlToken::kFloat)
            return Node(CUvlExpr::kNumber, std::string(Next().text), t);
        if (t.kind == CUvlToken::kString)
            return Node(CUvlExpr::kString, std::string(Next().text), t);
        static const std::set<std::string, std::less<>> kAggregates = {"sum", "avg", "len", "floor", "ceil"};
        // These words are functions only with "(" behind them; otherwise they fall through and are
        // refused as keywords.
        if (t.kind == CUvlToken::kName && SeesSymbol("(", 1) && kAggregates.count(t.text))
            return Aggregate();
        if (!SeesId())
            Fail(Sees(CUvlToken::kNewline) || Sees(CUvlToken::kEnd) ? "the constraint is not complete"
                                                                    : "a feature, a value or \"(\" expected");
        CUvlExpr e = Node(CUvlExpr::kReference, "", t);
        e.text = Reference();
        return e;
    }

    // The arguments are references, not expressions, and there are one or two. For "sum(a, b, c)"
    // the loop stops at two operands and the error falls on the second comma.
    CUvlExpr Aggregate()
    {
        const CUvlToken t = Peek();
        CUvlExpr e = Node(CUvlExpr::kAggregate, std::string(Next().text), t);
        ExpectSymbol("(");
        do {
            // The loop's condition has seen the comma but not taken it; the first round has none
            // to take.
            if (!e.operands.empty())
                Next();
            const CUvlToken at = Peek();
            CUvlExpr argument = Node(CUvlExpr::kReference, "", at);
            argument.text = Reference();
            e.operands.push_back(std::move(argument));
        } while (SeesSymbol(",") && e.operands.size() < 2);
        ExpectSymbol(")");
        return e;
    }

    std::string_view m_text;
    // Mutable because looking ahead may make the lexer read on, while the Sees methods and Fail
    // are const.
    mutable CUvlLexer m_lexer;
    std::size_t m_lastEnd = 0;
    int m_depth = 0;
};

}  // namespace

// A new parser for each call, so no depth or position carries over. The text has to stay in place
// until the call returns, as the tokens point into it.
CUvlModel CUvlParser::Parse(std::string_view text)
{
    return CParser(text).Model();
}
