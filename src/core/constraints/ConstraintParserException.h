#pragma once

#include "core/CoreInternal.h"

#include <cstdint>
#include <exception>
#include <string>

// The first error in a rule: its code, its 1-based character position and,
// for a path that names no element, the path's text.
class CConstraintParserException : public std::exception {
public:
    enum : int32_t {
        kAwaitingOperatorOrOpen = 1,
        kAwaitingOperatorOrClose = 2,
        kAwaitingIdentifierOrOpen = 3,
        kSyntaxError = 4,
        kWrongIdentifier = 5,
    };

    CConstraintParserException() = default;
    CConstraintParserException(int32_t code, int32_t position, std::string extraText = {});

    int32_t GetErrorCode() const { return m_errorCode; }
    int32_t GetPosition() const { return m_position; }
    const std::string& GetExtraText() const { return m_extraText; }

    // "Error: Char %d: %s %s" with the position, the code's text and the
    // extra text.
    std::string GetErrorMessage() const;
    const char* what() const noexcept override { return "constraint rule error"; }

    static const char* TextOf(int32_t code);

private:
    std::string m_extraText;
    int32_t m_errorCode = -1;
    int32_t m_position = -1;
};
