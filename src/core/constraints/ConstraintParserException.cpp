/*
 * Turns a parser error's code, position and extra text into the message that reports show.
 */
#include "core/constraints/ConstraintParserException.h"

#include "core/text/NumberFormat.h"

CConstraintParserException::CConstraintParserException(int32_t code, int32_t position, std::string extraText)
    : m_extraText(std::move(extraText))
    , m_errorCode(code)
    , m_position(position)
{
}

const char* CConstraintParserException::TextOf(int32_t code)
{
    switch (code) {
    case kAwaitingOperatorOrOpen:
        return "Awaiting operator or '('";
    case kAwaitingOperatorOrClose:
        return "Awaiting operator or ')'";
    case kAwaitingIdentifierOrOpen:
        return "Awaiting identifier or '('";
    case kSyntaxError:
        return "Syntax error";
    case kWrongIdentifier:
        return "Wrong identifier";
    // Covers the -1 of a default-constructed exception too.
    default:
        return "";
    }
}

std::string CConstraintParserException::GetErrorMessage() const
{
    // Code 5 at position 3 with "my" gives "Error: Char 3: Wrong identifier my"; without extra
    // text the message ends in a space.
    return "Error: Char " + FormatD(m_position) + ": " + TextOf(m_errorCode) + " " + m_extraText;
}
