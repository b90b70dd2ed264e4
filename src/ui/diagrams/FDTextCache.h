#pragma once

#include <QFont>
#include <QStaticText>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

// Texts measured and laid out once: shaping a text costs far more than
// drawing it, and a diagram draws the same names, labels and values at every
// repaint. A diagram window keeps one cache for all its repaints. Texts are
// model texts, converted to Unicode once, when they are first met.
class CFDTextCache {
public:
    struct CEntry {
        QString text;
        int width = 0;
        std::optional<QStaticText> layout;  // made when the text is first drawn
    };

    // The texts of one font.
    class CFontTexts {
    public:
        explicit CFontTexts(const QFont& font);
        // Unique among all the font texts the program ever makes, so that
        // measures kept under it are never taken for another font's.
        uint64_t GetId() const { return m_id; }
        CEntry& Get(std::string_view text);
        // The line laid out for drawing.
        const QStaticText& Layout(CEntry& entry);

    private:
        // Not noexcept on purpose: the standard library then keeps each
        // key's hash in its node rather than hashing the keys of a bucket
        // again while it walks it; a repaint looks up every text it draws.
        struct Hash {
            using is_transparent = void;
            std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
        };
        // Texts that went out of the diagram stay until there are this many.
        static constexpr std::size_t kMaxEntries = 100'000;

        QFont m_font;
        uint64_t m_id;
        std::unordered_map<std::string, CEntry, Hash, std::equal_to<>> m_entries;
    };

    // Stays valid as long as the cache.
    CFontTexts& ForFont(const QFont& font);

private:
    std::unordered_map<QString, CFontTexts> m_fonts;
};
