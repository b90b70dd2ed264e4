#pragma once

#include <QString>

// A view that names what it shows, such as "Instance 'Basic'": its window's
// title is the document's title followed by that name, so two windows of one
// document can be told apart by what they show, not by a number.
class CTitledView {
public:
    virtual ~CTitledView() = default;
    // Empty while the view shows nothing yet (or no longer).
    virtual QString Subject() const = 0;
};
