/*
 * Tests an element's name or dotted path against a search, ignoring case.
 */
#include "ui/find/FindQuery.h"

bool CFindQuery::Matches(const QString& name, const QString& path) const
{
    // Without this, contains() would find an empty text in every name.
    if (text.isEmpty())
        return false;
    const QString& subject = dottedPath ? path : name;
    if (wholeName)
        return subject.compare(text, Qt::CaseInsensitive) == 0;
    return subject.contains(text, Qt::CaseInsensitive);
}
