/*
 * Converts text between the model's byte strings and QString, with UTF-8 as the step in between
 * both ways. Only the way into the model can refuse: it then gives nothing and names the
 * character, which UnstorableCharacterMessage turns into words.
 */
#include "ui/framework/Cp1252Text.h"

#include <QCoreApplication>

#include "core/text/Windows1252.h"

QString FromModelText(const std::string& bytes)
{
    const std::string utf8 = Cp1252ToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

namespace {

// Whether the text holds a surrogate without its partner. QString's UTF-8
// form would quietly turn it into '?', which the code page holds.
bool HasLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A matched pair is stepped over whole, so its low half is not then taken for a lone one.
        // A high surrogate at the very end has no partner and counts as lone.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> ToModelText(const QString& text, QString* unstorable)
{
    if (HasLoneSurrogate(text)) {
        if (unstorable)
            *unstorable = QString(QChar::ReplacementCharacter);
        return std::nullopt;
    }
    const QByteArray utf8 = text.toUtf8();
    char32_t bad = 0;
    std::optional<std::string> bytes = Utf8ToCp1252(std::string_view(utf8.constData(), std::size_t(utf8.size())), &bad);
    if (!bytes && unstorable)
        *unstorable = QString::fromUcs4(&bad, 1);
    return bytes;
}

QString UnstorableCharacterMessage(const QString& character)
{
    return QCoreApplication::translate("Cp1252Text", "The character '%1' cannot be stored in a document.")
        .arg(character);
}
