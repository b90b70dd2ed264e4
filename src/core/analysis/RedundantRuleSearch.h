#pragma once

#include <stop_token>
#include <vector>

class CModelEncoding;

// The rules of an encoding that the tree and the other rules imply (facts,
// in order). Rule r is redundant when "the tree, every other rule and not r"
// has no model. Propagation settles most rules first: a conflict proves r
// redundant; otherwise one model of every rule, changed as "not r" forces
// and mended where that breaks a clause, is a model that proves it is not
// (a model shows one rule not redundant: the only one it breaks). Only the
// rules left open reach a solver, one incremental solver with a selector
// per rule.
// Once `stop` is requested it throws CAnalysisStopped soon.
std::vector<int> FindRedundantRules(const CModelEncoding& encoding, std::stop_token stop = {});
