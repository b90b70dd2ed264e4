#pragma once

#include <ostream>

class CModelEncoding;

// The encoding as a DIMACS CNF for other tools (model counters): a comment
// "c <variable> <dotted path>" for each occurrence that has a variable, in
// UTF-8, then the problem line and the clauses.
void WriteDimacs(const CModelEncoding& encoding, std::ostream& out);
