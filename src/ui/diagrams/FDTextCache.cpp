/*
 * Finds a font's texts by the font's key and then a text's entry, measuring the text at its first
 * request and laying it out when Layout first meets the entry. A caller goes from ForFont to Get
 * to Layout, passing on the entry that Get returned.
 */
#include "ui/diagrams/FDTextCache.h"

#include <QFontMetrics>

#include <atomic>

#include "ui/framework/Cp1252Text.h"

CFDTextCache::CFontTexts::CFontTexts(const QFont& font) : m_font(font)
{
    static std::atomic<uint64_t> made{0};
    m_id = ++made;
}

CFDTextCache::CFontTexts& CFDTextCache::ForFont(const QFont& font)
{
    return m_fonts.try_emplace(font.key(), font).first->second;
}

CFDTextCache::CEntry& CFDTextCache::CFontTexts::Get(std::string_view text)
{
    auto it = m_entries.find(text);
    if (it != m_entries.end())
        return it->second;
    // Clearing drops all entries at once, so a reference from an earlier Get holds only until a
    // later Get has to add a text.
    if (m_entries.size() >= kMaxEntries)
        m_entries.clear();
    QString unicode = FromModelText(std::string(text));
    const int width = QFontMetrics(m_font).horizontalAdvance(unicode);
    return m_entries.emplace(std::string(text), CEntry{std::move(unicode), width, std::nullopt}).first->second;
}

const QStaticText& CFDTextCache::CFontTexts::Layout(CEntry& entry)
{
    if (!entry.layout) {
        QStaticText layout(entry.text);
        layout.setTextFormat(Qt::PlainText);
        layout.setPerformanceHint(QStaticText::AggressiveCaching);
        // Prepared with the font it was measured in, so that the first draw finds the layout
        // ready.
        layout.prepare(QTransform(), m_font);
        entry.layout = std::move(layout);
    }
    return *entry.layout;
}
