/*
 * Writes an encoding as DIMACS CNF text, led by comment lines that tie variables to the full names
 * of their occurrences.
 */
#include "core/analysis/DimacsWriter.h"

#include "core/analysis/ModelEncoding.h"
#include "core/model/FMElement.h"
#include "core/text/Windows1252.h"

void WriteDimacs(const CModelEncoding& encoding, std::ostream& out)
{
    const COccurrences& occurrences = encoding.Occurrences();
    for (int i = 0; i < occurrences.Size(); ++i)
        if (!occurrences.IsGroup(i))
            out << "c " << encoding.LiteralOf(i) << ' ' << Cp1252ToUtf8(occurrences[i].element->FullName()) << '\n';
    out << "p cnf " << encoding.GetVariableCount() << ' ' << encoding.Clauses().size() << '\n';
    for (const CModelEncoding::Clause& clause : encoding.Clauses()) {
        for (int literal : clause.literals)
            out << literal << ' ';
        // The format ends each clause with 0, so a clause without literals becomes a lone 0.
        out << "0\n";
    }
}
