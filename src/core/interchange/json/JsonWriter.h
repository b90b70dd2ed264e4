#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes JSON text in one fixed layout, so that two versions of a file differ
// line by line where their contents differ: every member of an object on a
// line of its own, indented by two spaces a level, or the whole object on
// one line when it is asked for so; arrays of objects one object after the
// other, arrays of numbers on one line.
class CJsonWriter {
public:
    // `bOneLine`: the object's members follow each other on its line.
    void BeginObject(bool bOneLine = false);
    void Reserve(std::size_t bytes) { m_out.reserve(bytes); }
    void EndObject();
    // An array of objects.
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);

    void Integer(int64_t value);
    // Finite numbers in their shortest form that reads back to the same
    // double. JSON has no form for the others.
    void Number(double value);
    void Boolean(bool value);
    void Null();
    // `utf8` must be valid UTF-8; quotes, backslashes and control characters
    // are escaped.
    void String(std::string_view utf8);
    void IntegerList(const std::vector<int64_t>& values);

    // The text, ending with a line feed.
    std::string Finish();

private:
    void BeforeValue();
    void NewLine();
    void AppendQuoted(std::string_view utf8);

    struct Level {
        bool bHasValue;
        bool bOneLine;
    };

    std::string m_out;
    // The open containers, innermost last.
    std::vector<Level> m_levels;
    bool m_afterKey = false;
};
