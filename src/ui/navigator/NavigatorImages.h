#pragma once

#include <QIcon>
#include <QPalette>

#include <array>

// The pictures of the navigator's items, indexed by the item's image index
// (the index also tells the kind of item, so these numbers must not move):
//   1 document, 2 "Diagrams" folder, 3 "Instances" folder, 4 "Constraints"
//   folder, 5 "Concepts" folder, 10 diagram, 11 instance, 12 constraint set,
//   13 concept. The others are empty.
// They are drawn on a 16 by 16 grid at every device scale the icon may be
// shown at, in the palette's text colour (the highlighted text colour for a
// selected row), so they stay readable on light and dark palettes.
inline constexpr int kNavigatorImageCount = 14;

using CNavigatorImageList = std::array<QIcon, kNavigatorImageCount>;

CNavigatorImageList MakeNavigatorImages(const QPalette& palette);

// Image `index` of a list; the empty image for an index outside the list.
const QIcon& NavigatorImage(const CNavigatorImageList& images, int index);
