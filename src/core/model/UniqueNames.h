#pragma once

#include <string>
#include <unordered_set>

// Hands out names unique within one scope (the children of an element, a
// concept, or the concepts of a document): a name taken already gets " 2",
// " 3", ... appended, which keeps a valid name valid.
class CUniqueNames {
public:
    void Reserve(const std::string& name) { m_taken.insert(name); }
    std::string Take(const std::string& wanted);

private:
    std::unordered_set<std::string> m_taken;
};
