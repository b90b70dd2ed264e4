#pragma once

#include <QIcon>
#include <QPalette>

#include <array>

// The pictures of model elements in the model tree, indexed as GetImageIndex
// answers (0 to 9; 0 and 9 are empty):
//   1 filled circle, 2 filled circle marked "E", 3 hollow circle, 4 hollow
//   circle marked "E", 5 hollow arc, 6 hollow arc with a small square,
//   7 filled arc, 8 filled arc with a small square.
// They are drawn here, on a 16 by 16 grid, at every device scale the icon may
// be shown at, in the palette's text colour (the highlighted text colour for a
// selected row), so they stay sharp and readable on light and dark palettes.
inline constexpr int kElementImageCount = 10;

using CElementImageList = std::array<QIcon, kElementImageCount>;

CElementImageList MakeElementImages(const QPalette& palette);

// Image `index` of a list; the empty image for an index outside 0 to 9.
const QIcon& ElementImage(const CElementImageList& images, int index);
