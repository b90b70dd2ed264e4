#pragma once

#include <QString>

// What the find bar looks for. A name matches when it holds the text,
// ignoring case; with "Whole name" only when it is the text. With "Dotted
// path" the element's dotted path (its ancestors' names and its own, joined
// by dots) takes the name's place, so "Engine.Diesel" finds the Diesel below
// Engine (the path names features alone, as an element's full name does).
// An empty text matches nothing.
struct CFindQuery {
    QString text;
    bool wholeName = false;
    bool dottedPath = false;
    // Only the matching rows and their ancestors are shown.
    bool filter = false;

    bool IsEmpty() const { return text.isEmpty(); }
    // `path` is read only with "Dotted path".
    bool Matches(const QString& name, const QString& path) const;
};
