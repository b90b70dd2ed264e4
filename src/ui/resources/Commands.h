#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// Command ids of menus, toolbars and popups.
enum CommandId : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_WINDOW_NEW = 57648,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE = 57651,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_MODEL_DELETE = 32771,
    ID_MODEL_INSERT_FEATURE = 32772,
    ID_MODEL_INSERT_GROUP = 32773,
    ID_MODEL_AI_ITEMS = 32777,
    ID_MODEL_PROPERTIES = 32778,
    ID_MODEL_DIAGRAM = 32782,
    ID_MODEL_INSERT_CONCEPT = 32795,
    ID_MODEL_INSERT_REFERENCE = 32796,
    ID_MODEL_CREATE_INSTANCE = 32797,
    ID_MODEL_CREATE_CONSTRAINT_SET = 32798,
    ID_MODEL_ANALYZE = 32880,
    // The model tree's column header popup.
    ID_HEADER_ADD_COLUMN = 32779,
    ID_HEADER_REMOVE_COLUMN = 32780,
    ID_HEADER_AI_ITEM_PROPERTIES = 32781,
    // The navigator's popups.
    ID_NAVIGATOR_OPEN_DIAGRAM = 32783,
    ID_NAVIGATOR_DELETE_DIAGRAM = 32784,
    ID_NAVIGATOR_OPEN_INSTANCE = 32786,
    ID_NAVIGATOR_OPEN_CONSTRAINTS = 32788,
    ID_NAVIGATOR_DELETE_CONSTRAINTS = 32789,
    ID_NAVIGATOR_INSTANCE_PROPERTIES = 32791,
    ID_NAVIGATOR_CONSTRAINT_PROPERTIES = 32792,
    ID_NAVIGATOR_CHECK_CONSTRAINTS_SYNTAX = 32793,
    ID_NAVIGATOR_CHECK_INSTANCE = 32794,
    ID_NAVIGATOR_DELETE_INSTANCE = 32800,
    ID_NAVIGATOR_IMPORT_CONFIGURATION = 32801,
    ID_NAVIGATOR_EXPORT_CONFIGURATION = 32802,
    // Diagram windows
    ID_DIAGRAM_ADD_CHILDREN = 32775,
    ID_DIAGRAM_DELETE_FROM_DIAGRAM = 32776,
    ID_FILE_EXPORT_DIAGRAM = 32850,
    ID_DIAGRAM_ADD_DESCENDANTS = 32851,
    ID_DIAGRAM_ARRANGE = 32852,
    ID_DIAGRAM_ARRANGE_LEFT_TO_RIGHT = 32853,
    ID_DIAGRAM_COLLAPSE = 32854,
    ID_VIEW_ZOOM_IN = 32855,
    ID_VIEW_ZOOM_OUT = 32856,
    ID_VIEW_FIT_TO_WINDOW = 32857,
    ID_VIEW_ACTUAL_SIZE = 32858,
    ID_FILE_EXPORT_MODEL = 32859,

    // The report window's toolbar.
    ID_REPORT_ERRORS_ONLY = 32900,
    ID_REPORT_SAVE = 32901,
    ID_REPORT_PRINT = 32902,
    // Finding in trees and reports, and opening trees up.
    ID_EDIT_FIND = 32950,
    ID_EDIT_FIND_NEXT = 32951,
    ID_EDIT_FIND_PREVIOUS = 32952,
    ID_VIEW_EXPAND_ALL = 32953,
    ID_VIEW_COLLAPSE_ALL = 32954,
    ID_MODEL_EXPAND_SUBTREE = 32955,
    // The instance window's decisions.
    ID_INSTANCE_COMPLETE = 32960,
    ID_INSTANCE_CLEAR_DECISIONS = 32961,
    // The analyses' marks in the model-tree windows.
    ID_VIEW_ANALYSIS_MARKS = 32970,
    // Ctrl+Space in the constraint editor: the completion list.
    ID_CONSTRAINTS_COMPLETION = 32790,
};

// How a command shows: its menu text (with "&" before the mnemonic and the
// accelerator after a tab) and the prompt the status bar shows for it.
struct CCommandInfo {
    int id;
    const char* menuText;
    const char* prompt;
};

// Null for an id the program does not know.
const CCommandInfo* FindCommand(int id);

// The menu text without the accelerator.
QString CommandText(const CCommandInfo& command);
// The keys of a command: the accelerator its menu text shows, then the
// platform's standard keys for what the command does (Ctrl+Q for Exit, say).
QList<QKeySequence> CommandKeys(const CCommandInfo& command);
