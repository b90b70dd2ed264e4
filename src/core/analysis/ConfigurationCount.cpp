#include "core/analysis/ConfigurationCount.h"

#include <algorithm>
#include <vector>

#include "core/analysis/ModelEncoding.h"
#include "core/analysis/Occurrences.h"
#include "core/analysis/SatSolver.h"
#include "core/model/Cardinality.h"

namespace {

// Per occurrence, computed from its children up: for an element, the ways to
// configure its subtree once it is included; for a group, the ways to choose
// its members and their subtrees within its bounds.
class TreeCount {
public:
    explicit TreeCount(const COccurrences& occurrences)
        : m_occurrences(occurrences)
        , m_ways(static_cast<std::size_t>(occurrences.Size()))
    {
        for (int i = occurrences.Size() - 1; i >= 0; --i)
            m_ways[static_cast<std::size_t>(i)] = occurrences.IsGroup(i) ? GroupWays(i) : IncludedWays(i);
    }

    const mpz_class& Of(int i) const { return m_ways[static_cast<std::size_t>(i)]; }

private:
    bool MayBeLeftOut(int i) const { return m_occurrences[i].min <= 0; }
    bool MayBeIncluded(int i) const { return m_occurrences[i].max != 0; }

    mpz_class IncludedWays(int i) const
    {
        mpz_class ways = 1;
        for (int c : m_occurrences[i].children) {
            if (m_occurrences.IsGroup(c))
                ways *= Of(c);
            else
                ways *= (MayBeLeftOut(c) ? 1 : 0) + (MayBeIncluded(c) ? Of(c) : mpz_class(0));
        }
        return ways;
    }

    // The coefficients of the product over the members of (left out +
    // included * z), cut after the group's maximum: entry j counts the ways
    // with exactly j members included. A member group counts as included.
    mpz_class GroupWays(int g) const
    {
        const COccurrences::Occurrence& o = m_occurrences[g];
        const int k = static_cast<int>(o.children.size());
        const int lo = std::max(o.min, 0);
        const int hi = o.max == CFMCardinality::kStar ? k : std::min(std::max(o.max, 0), k);
        if (lo > hi)
            return 0;
        std::vector<mpz_class> withIncluded{1};
        for (int c : o.children) {
            const bool group = m_occurrences.IsGroup(c);
            const mpz_class out = !group && MayBeLeftOut(c) ? 1 : 0;
            const mpz_class in = group || MayBeIncluded(c) ? Of(c) : mpz_class(0);
            if (static_cast<int>(withIncluded.size()) <= hi)
                withIncluded.emplace_back(0);
            for (std::size_t j = withIncluded.size() - 1; j > 0; --j)
                withIncluded[j] = withIncluded[j] * out + withIncluded[j - 1] * in;
            withIncluded[0] *= out;
        }
        mpz_class ways = 0;
        for (int j = lo; j < static_cast<int>(withIncluded.size()); ++j)
            ways += withIncluded[static_cast<std::size_t>(j)];
        return ways;
    }

    const COccurrences& m_occurrences;
    std::vector<mpz_class> m_ways;
};

}  // namespace

mpz_class CountTreeConfigurations(const COccurrences& occurrences)
{
    return TreeCount(occurrences).Of(0);
}

// Each configuration found is blocked by a clause over the occurrences'
// variables, on which every other variable of the encoding depends. Those
// clauses are kept to a few million literals, which lowers the limit for
// large models.
std::optional<mpz_class> CountConfigurations(const CModelEncoding& encoding, long limit, std::chrono::milliseconds time,
                                             std::stop_token stop)
{
    constexpr long kMaxBlockingLiterals = 4'000'000;
    if (!encoding.HasRules())
        return CountTreeConfigurations(encoding.Occurrences());
    limit = std::min(limit, kMaxBlockingLiterals / std::max(encoding.GetOccurrenceVariableCount(), 1));
    CSatSolver solver(std::move(stop));
    encoding.AddTo(solver, [](int) { return 0; });
    solver.SetDeadline(std::chrono::steady_clock::now() + time);
    const int variables = encoding.GetOccurrenceVariableCount();
    long found = 0;
    for (;;) {
        const CSatSolver::Result result = solver.Solve({});
        if (result == CSatSolver::kUnsatisfiable)
            return mpz_class(found);
        if (result == CSatSolver::kUnknown || found == limit)
            return std::nullopt;
        ++found;
        std::vector<int> block;
        for (int v = 1; v <= variables; ++v)
            block.push_back(solver.IsTrue(v) ? -v : v);
        solver.AddClause(block);
    }
}
