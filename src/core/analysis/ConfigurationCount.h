#pragma once

#include <gmpxx.h>

#include <chrono>
#include <optional>
#include <stop_token>

class COccurrences;
class CModelEncoding;

// The number of valid configurations of the tree and its cardinalities
// alone, rules left out: exact, by dynamic programming over the tree.
mpz_class CountTreeConfigurations(const COccurrences& occurrences);

// The number of valid configurations with the rules: the tree's when there
// are none, otherwise by enumerating them; none when there are more than
// `limit` (or than a few million divided by the number of occurrences) or
// the enumeration outlasts `time`. Throws CAnalysisStopped soon once `stop`
// is requested.
std::optional<mpz_class> CountConfigurations(const CModelEncoding& encoding, long limit, std::chrono::milliseconds time,
                                             std::stop_token stop = {});
