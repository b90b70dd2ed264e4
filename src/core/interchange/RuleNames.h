#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

// Another tool's name (UTF-8) as a name our rule language can write: the
// code page's letters and digits are kept, every run of anything else
// becomes one space, spaces at either end go, and a name with nothing left
// is "F".
std::string ToRuleName(std::string_view original);

// Hands out names unique within one scope (a concept, or the concepts of a
// document): a name taken already gets " 2", " 3", ... appended.
class CUniqueNames {
public:
    void Reserve(const std::string& name) { m_taken.insert(name); }
    std::string Take(const std::string& wanted);

private:
    std::unordered_set<std::string> m_taken;
};

// A text of another tool (UTF-8) in the model's code page; a character the
// code page cannot hold becomes "?", and `lossy` says so.
std::string ToModelText(std::string_view utf8, bool& lossy);
