#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// Why a file of another tool's format could not be read or written. A reading
// error names the place in the file (line and column from 1; 0 when the error
// is not at one place), so the user can find it.
class CInterchangeError : public std::runtime_error {
public:
    CInterchangeError(const std::string& message, int line = 0, int column = 0)
        : std::runtime_error(line > 0 ? std::to_string(line) + ":" + std::to_string(column) + ": " + message : message)
        , m_line(line)
        , m_column(column)
    {
    }
    int GetLine() const { return m_line; }
    int GetColumn() const { return m_column; }

private:
    int m_line;
    int m_column;
};

// What an import or export tells the user besides its result: what it kept
// aside, what the other format cannot carry.
struct CInterchangeReport {
    std::vector<std::string> warnings;
};

// The textual AI item that keeps an element's name as the other format spelt
// it, where that name is not an identifier of the rule language.
inline constexpr const char* kOriginalNameItem = "UVL name";
