#include "core/analysis/DimacsWriter.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/analysis/ModelEncoding.h"
#include "core/testing/ModelBuilder.h"

namespace {

// Car [1..1] holding "Motör" [1..1] (a name in the document's code page) and
// Radio [0..1]: one variable each, in the tree's order, with the paths in
// UTF-8.
TEST(DimacsWriter, WritesTheVariablesPathsAndClauses)
{
    CFMDoc doc;
    CFMFeature* car = AddConcept(doc, "Car");
    AddFeature(doc, car, "Radio");
    AddFeature(doc, car, "Mot\xF6r", CFMCardinality(1, 1));
    std::ostringstream out;
    WriteDimacs(CModelEncoding(doc, car), out);
    EXPECT_EQ(out.str(),
              "c 1 Car\n"
              "c 2 Car.Mot\xC3\xB6r\n"
              "c 3 Car.Radio\n"
              "p cnf 3 4\n"
              "1 0\n"
              "-2 1 0\n"
              "-1 2 0\n"
              "-3 1 0\n");
}

}  // namespace
