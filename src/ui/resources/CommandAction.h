#pragma once

class QAction;
class QObject;
class QWidget;

// The action of a command as the command table describes it: its menu text,
// keys, status bar prompt and toolbar picture, with the id as its data so
// that a popup's entries can be told apart. The caller connects what it does.
//
// An id the table lacks is a slip in the code, not in the user's input: the
// action then says so in its text, stays disabled and a warning names the id, so the slip
// shows on screen rather than crashing the window that asked.
QAction* MakeCommandAction(int id, QObject* parent);

// The same, as a command of one window: added to `window`, its keys work
// while the focus is in the window, so that each window of several answers
// them for itself.
QAction* MakeWindowCommandAction(int id, QWidget& window);
