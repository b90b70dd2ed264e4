#pragma once

#include <QFontMetrics>
#include <QLabel>

// Whether the label, at the size it has now, has room for all its text: on
// one line, or wrapped at its width when it wraps.
inline bool ShowsWholeText(const QLabel& label)
{
    const QRect room = label.contentsRect();
    const QFontMetrics metrics(label.font());
    if (!label.wordWrap())
        return metrics.horizontalAdvance(label.text()) <= room.width();
    const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, label.text());
    return needed.height() <= room.height();
}
