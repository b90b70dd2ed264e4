/*
 * Builds small feature models in a caller's document and finds their valid configurations by
 * trying every assignment. A ModelCase builder returns the concept to analyse; BruteForce takes
 * that concept, its document and an encoding, does its judging in the constructor and leaves the
 * outcome in public fields, which Listed and Always query. It keeps references to the document and
 * the encoding, so both must outlive it. PossibleWith instead asks a SAT solver, through the
 * encoding, whether chosen facts and literals fit together.
 */
#pragma once

// Small models of every construct the analyses encode, and the judge of
// every assignment of their occurrences that the analyses' tests compare
// with.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/aiitems/AIItemValue.h"
#include "core/analysis/ModelEncoding.h"
#include "core/analysis/SatSolver.h"
#include "core/constraints/ConstraintChecker.h"
#include "core/constraints/ConstraintParser.h"
#include "core/constraints/ConstraintParserException.h"
#include "core/constraints/ReportSink.h"
#include "core/testing/ModelBuilder.h"

namespace AnalysisTesting {

// One small model of every construct; `build` returns the concept analysed.
struct ModelCase {
    const char* name;
    std::function<CFMElement*(CFMDoc&)> build;
};

inline CFMElement* Car(CFMDoc& doc)
{
    CFMFeature* car = AddConcept(doc, "Car");
    AddFeature(doc, car, "Engine", CFMCardinality(1, 1));
    CFMGroup* gearbox = AddGroup(doc, car, CFMCardinality(1, 1));
    AddFeature(doc, gearbox, "Manual");
    AddFeature(doc, gearbox, "Automatic");
    AddFeature(doc, AddFeature(doc, car, "Radio"), "Speaker");
    AddFeature(doc, car, "Legacy", CFMCardinality(0, 0));
    AddFeature(doc, car, "Towbar", CFMCardinality(0, CFMCardinality::kStar));
    AddConstraintSet(doc, "Car rules", car,
                     "Automatic > Radio\nRadio > Engine\n\nLegacy | Manual\nNoSuch & Radio\nRadio > Speaker");
    return car;
}

// The 2..3 group has four members, so TreeHolds refuses A alone and all four together, while A
// with B is within the bounds.
inline CFMElement* GroupTwoToThree(CFMDoc& doc)
{
    CFMFeature* c = AddConcept(doc, "C");
    CFMGroup* g = AddGroup(doc, c, CFMCardinality(2, 3));
    CFMFeature* a = AddFeature(doc, g, "A");
    AddFeature(doc, a, "A1");
    for (const char* name : {"B", "D", "E"})
        AddFeature(doc, g, name);
    AddConstraintSet(doc, "C rules", c,
                     "A1 > !B\n(D & E) > A\nA & B & D | E | A1 | B\n!(A | B | D) | E & A | (B & D & !A1)");
    return c;
}

// Wheel is used twice; its rules hold at both references, even at the one
// left out, and its dotted path names nothing there.
inline CFMElement* ReferenceTwice(CFMDoc& doc)
{
    CFMFeature* wheel = AddConcept(doc, "Wheel");
    AddFeature(doc, wheel, "Tyre");
    AddFeature(doc, wheel, "Rim", CFMCardinality(1, 1));
    AddFeature(doc, wheel, "Cap");
    AddConstraintSet(doc, "Wheel rules", wheel, "Rim > Tyre\nWheel.Cap\n!Cap");
    CFMFeature* car = AddConcept(doc, "Car");
    AddReference(doc, car, wheel, CFMCardinality(0, 1));
    CFMFeature* axle = AddFeature(doc, car, "Axle");
    AddReference(doc, axle, wheel, CFMCardinality(1, 1));
    AddConstraintSet(doc, "Car rules", car, "Axle | Tyre\nCar.Axle.Wheel.Tyre | !Axle");
    return car;
}

inline CFMElement* ZeroAndDottedPath(CFMDoc& doc)
{
    CFMFeature* p = AddConcept(doc, "P");
    AddFeature(doc, p, "X", CFMCardinality(0, 0));
    CFMFeature* y = AddFeature(doc, p, "Y");
    CFMFeature* z = AddFeature(doc, y, "Z");
    AddFeature(doc, z, "Z2", CFMCardinality(1, 1));
    CFMGroup* g = AddGroup(doc, y, CFMCardinality(0, 1));
    AddFeature(doc, g, "U");
    AddFeature(doc, g, "V");
    AddConstraintSet(doc, "P rules", p, "P.Y.Z > U\nV > !Z\nX > Y");
    return p;
}

inline CFMElement* NestedGroups(CFMDoc& doc)
{
    CFMFeature* r = AddConcept(doc, "R");
    CFMGroup* outer = AddGroup(doc, r, CFMCardinality(1, 2));
    AddFeature(doc, outer, "S");
    AddFeature(doc, outer, "S2");
    CFMGroup* inner = AddGroup(doc, outer, CFMCardinality(0, 1));
    AddFeature(doc, inner, "T");
    AddFeature(doc, inner, "W", CFMCardinality(1, 1));
    AddGroup(doc, r, CFMCardinality(0, CFMCardinality::kStar));
    AddConstraintSet(doc, "R rules", r, "S > S2");
    return r;
}

// Alternatives of more members than are paired off one by one.
inline CFMElement* WideAlternatives(CFMDoc& doc)
{
    // With W itself this makes 14 occurrences to decide, thus 16384 assignments, of which at most
    // 6 * 8 = 48 pass TreeHolds.
    CFMFeature* w = AddConcept(doc, "W");
    CFMGroup* one = AddGroup(doc, w, CFMCardinality(1, 1));
    for (int i = 1; i <= 6; ++i)
        AddFeature(doc, one, "A" + std::to_string(i));
    CFMGroup* upToOne = AddGroup(doc, w, CFMCardinality(0, 1));
    for (int i = 1; i <= 7; ++i)
        AddFeature(doc, upToOne, "B" + std::to_string(i));
    AddConstraintSet(doc, "W rules", w, "A1 | A2 > B3\nB3 > !A2\nA6 > B7 | B1");
    return w;
}

// "A" follows from the four rules before it only by cases, which
// propagation does not try; the last rule breaks with the one before it only
// when a choice between G and H is made.
inline CFMElement* CaseSplits(CFMDoc& doc)
{
    CFMFeature* k = AddConcept(doc, "K");
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"})
        AddFeature(doc, k, name);
    // With A out, each choice of B and C breaks one of the first four rules: B in and C out breaks
    // A | !B | C. The rule A is therefore never the only broken one, so it ends up in `redundant`.
    AddConstraintSet(doc, "K rules", k, "A | B | C\nA | B | !C\nA | !B | C\nA | !B | !C\nA\nD > G | H\nD > E | F");
    return k;
}

// The rules !C and B | C require B, but A is mandatory and, with > read as implication, A > !B
// forbids it. No assignment survives, so `valid` stays empty.
inline CFMElement* Void(CFMDoc& doc)
{
    CFMFeature* q = AddConcept(doc, "Q");
    CFMFeature* a = AddFeature(doc, q, "A", CFMCardinality(1, 1));
    AddFeature(doc, a, "B");
    AddFeature(doc, q, "C");
    AddConstraintSet(doc, "Q rules", q, "B | C\nA > !B\n!C");
    return q;
}

inline const ModelCase kAnalysisModels[] = {
    {"Car", Car},
    {"GroupTwoToThree", GroupTwoToThree},
    {"ReferenceTwice", ReferenceTwice},
    {"ZeroAndDottedPath", ZeroAndDottedPath},
    {"NestedGroups", NestedGroups},
    {"WideAlternatives", WideAlternatives},
    {"CaseSplits", CaseSplits},
    {"Void", Void},
};

class NullSink : public CReportSink {
public:
    void AppendLine(const std::string&) override {}
};

// Every assignment of the occurrences, judged without the encoding: the tree
// directly, each rule by the checks' own evaluation for an instance that
// holds the assignment, and the instance check over the whole model.
class BruteForce {
public:
    BruteForce(CFMDoc& doc, CFMElement* pConcept, const CModelEncoding& encoding)
        : m_doc(doc)
        , m_encoding(encoding)
        , m_occurrences(encoding.Occurrences())
    {
        // This instance is added to the caller's document and stays there; Judge overwrites its
        // values for every assignment that fits the tree.
        m_instance = AddInstance(doc, "Brute force", pConcept);
        for (int i = 0; i < m_occurrences.Size(); ++i)
            if (!m_occurrences.IsGroup(i))
                m_decided.push_back(i);
        for (int f = 0; f < static_cast<int>(encoding.Facts().size()); ++f)
            if (encoding.Facts()[static_cast<std::size_t>(f)].kind == CModelFact::kRule)
                m_rules.push_back(f);
        // The work doubles with each occurrence that is no group, and the shift is defined only
        // while their number is below the width of unsigned long.
        const unsigned long all = 1UL << m_decided.size();
        for (unsigned long bits = 0; bits < all; ++bits)
            Judge(bits);
    }

    std::vector<std::vector<bool>> valid;  // per configuration: included
    long treeValid = 0;
    // Fact indices of the rules that were never the only broken one; stays empty when no
    // assignment fits the tree.
    std::vector<int> redundant;

    std::vector<int> Listed(const std::function<bool(int)>& holds) const
    {
        std::vector<int> found;
        // Without a valid configuration Always is true for everything, so a predicate built on it
        // would pick every listed occurrence.
        if (valid.empty())
            return found;
        for (int i = 1; i < m_occurrences.Size(); ++i)
            if (m_occurrences.IsListed(i) && holds(i))
                found.push_back(i);
        return found;
    }

    // Vacuously true when `valid` is empty.
    bool Always(const std::function<bool(const std::vector<bool>&)>& holds) const
    {
        for (const std::vector<bool>& c : valid)
            if (!holds(c))
                return false;
        return true;
    }

private:
    void Judge(unsigned long bits)
    {
        std::vector<bool> included(static_cast<std::size_t>(m_occurrences.Size()), false);
        // Bit k belongs to m_decided[k], so bits = 5 includes entries 0 and 2.
        for (std::size_t k = 0; k < m_decided.size(); ++k)
            included[static_cast<std::size_t>(m_decided[k])] = (bits >> k) & 1;
        // Groups have no bit of their own. One upward pass is enough for nested groups only if an
        // owner has a lower index than its group, so that its value is final when copied.
        for (int i = 0; i < m_occurrences.Size(); ++i)
            if (m_occurrences.IsGroup(i))
                included[static_cast<std::size_t>(i)] = included[static_cast<std::size_t>(m_occurrences[i].owner)];
        if (!TreeHolds(included))
            return;
        ++treeValid;
        // The values must be written before the rules are judged, as both RuleHolds and the
        // instance check evaluate by this instance's id.
        for (int i = 0; i < m_occurrences.Size(); ++i)
            m_occurrences[i].element->FindValue(m_instance->GetId())->SetInt(included[static_cast<std::size_t>(i)]);
        std::vector<bool> ruleHolds;
        int broken = 0;
        for (int f : m_rules) {
            ruleHolds.push_back(RuleHolds(m_encoding.Facts()[static_cast<std::size_t>(f)]));
            broken += ruleHolds.back() ? 0 : 1;
        }
        NullSink sink;
        CConstraintChecker checker(sink);
        checker.SetDocument(&m_doc);
        checker.SetInstanceId(m_instance->GetId());
        checker.RunInstanceCheck();
        // Zero false results must coincide with zero broken rules; a mismatch is reported but does
        // not stop the enumeration.
        EXPECT_EQ(checker.GetGoesToFalseCount() == 0, broken == 0) << "the instance check applies other rules";
        if (broken == 0)
            valid.push_back(included);
        if (m_redundancyRefuted.empty())
            m_redundancyRefuted.assign(m_rules.size(), false);
        // A rule that breaks alone is needed, since dropping it would admit this assignment. With
        // two or more broken, dropping one still admits nothing.
        for (std::size_t r = 0; r < m_rules.size(); ++r)
            if (broken == 1 && !ruleHolds[r])
                m_redundancyRefuted[r] = true;
        redundant.clear();
        for (std::size_t r = 0; r < m_rules.size(); ++r)
            if (!m_redundancyRefuted[r])
                redundant.push_back(m_rules[r]);
    }

    bool TreeHolds(const std::vector<bool>& in) const
    {
        if (!in[0])
            return false;
        for (int i = 1; i < m_occurrences.Size(); ++i) {
            const COccurrences::Occurrence& o = m_occurrences[i];
            const bool ownerIn = in[static_cast<std::size_t>(o.owner)];
            if (m_occurrences.IsGroup(i)) {
                int members = 0;
                for (int c : o.children)
                    members += in[static_cast<std::size_t>(c)] ? 1 : 0;
                const bool tooFew = o.min > 0 && members < o.min;
                const bool tooMany = o.max != CFMCardinality::kStar && members > o.max;
                // Bounds apply only while the owner is in; otherwise the group's value is false
                // too, and included members fail the test below.
                if (ownerIn && (tooFew || tooMany))
                    return false;
                continue;
            }
            const bool self = in[static_cast<std::size_t>(i)];
            // Refused are a child without its owner, a missing mandatory child, and an included
            // 0..0 feature. An upper bound above one plays no part here.
            if ((self && !ownerIn) || (ownerIn && o.min >= 1 && !self) || (self && o.max == 0))
                return false;
        }
        return true;
    }

    bool RuleHolds(const CModelFact& rule)
    {
        CConstraintContext context;
        context.m_pDocument = &m_doc;
        context.m_instanceId = m_instance->GetId();
        // The rule is evaluated from the occurrence it belongs to, so a rule of a concept
        // referenced twice is judged separately at each reference.
        context.m_pRoot = m_occurrences[rule.occurrence].element;
        CConstraintValue value(context);
        CConstraintParser parser;
        parser.SetText(rule.text.data(), rule.text.data() + rule.text.size());
        parser.Parse(value);
        return value.GetValue();
    }

    CFMDoc& m_doc;
    const CModelEncoding& m_encoding;
    const COccurrences& m_occurrences;
    CIsInSpecializationAIItem* m_instance = nullptr;
    std::vector<int> m_decided;
    std::vector<int> m_rules;
    std::vector<bool> m_redundancyRefuted;
};

// Whether `literals` are possible with exactly `facts` of the encoding.
inline bool PossibleWith(const CModelEncoding& encoding, const std::vector<int>& facts,
                         const std::vector<int>& literals)
{
    CSatSolver solver;
    // Selectors are numbered after the encoding's own variables: with 10 variables, fact 0 gets 11
    // and fact 3 gets 14.
    const int base = encoding.GetVariableCount() + 1;
    encoding.AddTo(solver, [&](int f) { return base + f; });
    std::vector<int> assumptions = literals;
    // Only the selectors of the wanted facts are assumed; the others stay free, so those facts do
    // not bind the answer.
    for (int f : facts)
        assumptions.push_back(base + f);
    return solver.Solve(assumptions) == CSatSolver::kSatisfiable;
}

}  // namespace AnalysisTesting
