#pragma once

#include <QIcon>

// The pictures of the toolbar buttons, drawn by the program itself so that
// they stay sharp at any scale and follow the palette; empty for a command
// without one.
QIcon ToolBarIcon(int commandId);
