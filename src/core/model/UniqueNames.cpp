/*
 * Records and returns the first free of X, X 2, X 3.
 */
#include "core/model/UniqueNames.h"

std::string CUniqueNames::Take(const std::string& wanted)
{
    std::string name = wanted;
    for (int n = 2; !m_taken.insert(name).second; ++n)
        name = wanted + " " + std::to_string(n);
    return name;
}
