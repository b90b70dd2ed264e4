#pragma once

#include <QString>

#include <optional>
#include <string>

// The model keeps its texts as Windows-1252 bytes; the Qt layer shows and
// edits them as QString. Every conversion between the two goes through here.

QString FromModelText(const std::string& bytes);

// The text in the model's code page, or nothing when the text holds a
// character the code page has no byte for. `unstorable`, when given, then
// receives the first such character (a whole surrogate pair stays one
// character), so that the message can name it.
std::optional<std::string> ToModelText(const QString& text, QString* unstorable = nullptr);

// The message a page shows when it refuses a text that ToModelText could not
// convert.
QString UnstorableCharacterMessage(const QString& character);
