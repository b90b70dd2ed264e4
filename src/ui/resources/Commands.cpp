/*
 * Holds the table of commands and answers three questions about it: which entry an id has, what
 * text its menu shows and which keys trigger it. A caller gets the entry from FindCommand, checks
 * it for null and passes it to CommandText and CommandKeys. Both split the same menuText at its
 * tab, one taking the part before it and the other the part after. CommandKeys then adds the
 * platform's keys for the meaning that StandardKeyOf gives the id. The table is constant and no
 * state is kept between calls.
 */
#include "ui/resources/Commands.h"

#include <algorithm>
#include <array>

namespace {

// Entries are found by id, so their order is free and a new one can go anywhere. A menuText is the
// label, then optionally a tab and the accelerator in a form QKeySequence can parse. The texts are
// decoded as Latin-1, so a non-ASCII character saved as UTF-8 would show as several wrong ones.
// The array's type and size are deduced from its elements, which is why each one spells out
// CCommandInfo and no count needs changing.
constexpr std::array kCommands = {
    CCommandInfo{ID_FILE_NEW, "&New\tCtrl+N", "Create a new document"},
    CCommandInfo{ID_FILE_OPEN, "&Open...\tCtrl+O", "Open an existing document"},
    CCommandInfo{ID_FILE_CLOSE, "&Close", "Close the active document"},
    CCommandInfo{ID_FILE_SAVE, "&Save\tCtrl+S", "Save the active document"},
    CCommandInfo{ID_FILE_SAVE_AS, "Save &As...", "Save the active document with a new name"},
    CCommandInfo{ID_FILE_PRINT_SETUP, "P&rint Setup...", "Change the printer and printing options"},
    CCommandInfo{ID_FILE_PRINT, "&Print...\tCtrl+P", "Print the active document"},
    CCommandInfo{ID_FILE_PRINT_PREVIEW, "Print Pre&view", "Display full pages"},
    CCommandInfo{ID_FILE_MRU_FILE1, "Recent File", "Open this document"},
    CCommandInfo{ID_EDIT_COPY, "&Copy\tCtrl+C", "Copy the selection and put it on the Clipboard"},
    CCommandInfo{ID_EDIT_CUT, "Cu&t\tCtrl+X", "Cut the selection and put it on the Clipboard"},
    CCommandInfo{ID_EDIT_PASTE, "&Paste\tCtrl+V", "Insert Clipboard contents"},
    CCommandInfo{ID_EDIT_UNDO, "&Undo\tCtrl+Z", "Undo the last action"},
    CCommandInfo{ID_EDIT_REDO, "&Redo\tCtrl+Y", "Redo the previously undone action"},
    CCommandInfo{ID_WINDOW_NEW, "&New Window", "Open another window for the active document"},
    CCommandInfo{ID_WINDOW_ARRANGE, "&Arrange Icons", "Arrange icons at the bottom of the window"},
    CCommandInfo{ID_WINDOW_CASCADE, "&Cascade", "Arrange windows so they overlap"},
    CCommandInfo{ID_WINDOW_TILE, "&Tile", "Arrange windows as non-overlapping tiles"},
    CCommandInfo{ID_APP_ABOUT, "&About TesselMDI...", "Display program information, version number and copyright"},
    CCommandInfo{ID_APP_EXIT, "E&xit", "Quit the application; prompts to save documents"},
    CCommandInfo{ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar"},
    CCommandInfo{ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar"},
    CCommandInfo{ID_MODEL_DELETE, "Delete", "Deletes model element"},
    CCommandInfo{ID_MODEL_INSERT_FEATURE, "Insert feature", "Inserts new feature under selected element"},
    CCommandInfo{ID_MODEL_INSERT_GROUP, "Insert group", "Inserts new group under selected element"},
    CCommandInfo{ID_MODEL_AI_ITEMS, "AI Items", "Define the document's AI items"},
    CCommandInfo{ID_MODEL_ANALYZE, "Analyze",
                 "Finds void concepts, dead, core and false-optional features and redundant rules"},
    CCommandInfo{ID_MODEL_PROPERTIES, "Properties", "Shows properties of selected element"},
    CCommandInfo{ID_MODEL_DIAGRAM, "Create/Open diagram", "Creates/open diagram of selected element"},
    CCommandInfo{ID_MODEL_INSERT_CONCEPT, "Insert concept", "Create new concept"},
    CCommandInfo{ID_MODEL_INSERT_REFERENCE, "Insert reference", "Inserts new reference under selected element"},
    CCommandInfo{ID_MODEL_CREATE_INSTANCE, "Create Instance", "Create instance of selected concept"},
    CCommandInfo{ID_MODEL_CREATE_CONSTRAINT_SET, "Create constraint set",
                 "Creates new constraint set for selected concept"},
    CCommandInfo{ID_HEADER_ADD_COLUMN, "Add Column", "Adds a column showing an AI item"},
    CCommandInfo{ID_HEADER_REMOVE_COLUMN, "Remove column", "Removes this column"},
    CCommandInfo{ID_HEADER_AI_ITEM_PROPERTIES, "AI Item properties", "Shows properties of this column's AI item"},
    CCommandInfo{ID_NAVIGATOR_OPEN_DIAGRAM, "Open diagram", "Opens a new window on the diagram"},
    CCommandInfo{ID_NAVIGATOR_DELETE_DIAGRAM, "Delete Diagram", "Deletes the diagram and closes its windows"},
    CCommandInfo{ID_NAVIGATOR_OPEN_INSTANCE, "Open instance", "Opens a new window on the instance"},
    CCommandInfo{ID_NAVIGATOR_OPEN_CONSTRAINTS, "Open constraints", "Opens the constraint set in an editor"},
    CCommandInfo{ID_NAVIGATOR_DELETE_CONSTRAINTS, "Delete constraints", "Deletes the constraint set"},
    CCommandInfo{ID_NAVIGATOR_INSTANCE_PROPERTIES, "Instance Properties", "Shows properties of the instance"},
    CCommandInfo{ID_NAVIGATOR_CONSTRAINT_PROPERTIES, "Constraint properties", "Shows properties of the constraint set"},
    CCommandInfo{ID_NAVIGATOR_CHECK_CONSTRAINTS_SYNTAX, "Check syntax", "Checks the syntax of the constraint set"},
    CCommandInfo{ID_NAVIGATOR_CHECK_INSTANCE, "Check instance", "Checks the instance against its constraints"},
    CCommandInfo{ID_NAVIGATOR_DELETE_INSTANCE, "Delete instance", "Deletes the instance"},
    CCommandInfo{ID_NAVIGATOR_IMPORT_CONFIGURATION, "Import Configuration...",
                 "Sets the instance's counts from a FeatureIDE configuration file"},
    CCommandInfo{ID_NAVIGATOR_EXPORT_CONFIGURATION, "Export Configuration...",
                 "Saves the instance's counts as a FeatureIDE configuration file"},
    // Diagram windows
    CCommandInfo{ID_DIAGRAM_ADD_CHILDREN, "Add Children", "Adds the model children of the selected element"},
    CCommandInfo{ID_DIAGRAM_DELETE_FROM_DIAGRAM, "Delete from diagram",
                 "Removes the selected elements and what hangs below them from the diagram"},
    CCommandInfo{ID_FILE_EXPORT_DIAGRAM, "&Export diagram...", "Save the active diagram as a PNG, SVG or PDF file"},
    CCommandInfo{ID_REPORT_ERRORS_ONLY, "&Errors only", "Show only the errors of the report, under their headings"},
    CCommandInfo{ID_REPORT_SAVE, "&Save Report...", "Save the whole report as a text file"},
    CCommandInfo{ID_REPORT_PRINT, "&Print Report...", "Print the report as it is shown"},
    CCommandInfo{ID_FILE_EXPORT_MODEL, "Export &Model...",
                 "Save the active document's model in another tool's format or as JSON"},
    CCommandInfo{ID_DIAGRAM_ADD_DESCENDANTS, "Add Descendants",
                 "Adds every model descendant of the selected element, laid out below it"},
    CCommandInfo{ID_DIAGRAM_ARRANGE, "Arrange",
                 "Lays out the selected element's subtree, or the whole diagram, from the top down"},
    CCommandInfo{ID_DIAGRAM_ARRANGE_LEFT_TO_RIGHT, "Arrange Left to Right",
                 "Lays out the selected element's subtree, or the whole diagram, from left to right"},
    CCommandInfo{ID_DIAGRAM_COLLAPSE, "Collapse", "Hides or shows again what hangs below the selected element"},
    CCommandInfo{ID_VIEW_ZOOM_IN, "Zoom &In\tCtrl++", "Shows the diagram larger"},
    CCommandInfo{ID_VIEW_ZOOM_OUT, "Zoom &Out\tCtrl+-", "Shows the diagram smaller"},
    CCommandInfo{ID_VIEW_FIT_TO_WINDOW, "&Fit to Window", "Shows the whole diagram in its window"},
    CCommandInfo{ID_VIEW_ACTUAL_SIZE, "&Actual Size\tCtrl+0", "Shows the diagram at its own size"},
    CCommandInfo{ID_EDIT_FIND, "&Find...", "Find a text in the active window"},
    CCommandInfo{ID_EDIT_FIND_NEXT, "Find &Next", "Go to the next place that matches"},
    CCommandInfo{ID_EDIT_FIND_PREVIOUS, "Find Pre&vious", "Go to the previous place that matches"},
    CCommandInfo{ID_VIEW_ANALYSIS_MARKS, "Analysis &Marks",
                 "Marks dead and core features in the model trees, following each edit"},
    CCommandInfo{ID_VIEW_EXPAND_ALL, "&Expand All", "Show every row of the tree"},
    CCommandInfo{ID_VIEW_COLLAPSE_ALL, "&Collapse All", "Show the top rows of the tree alone"},
    CCommandInfo{ID_MODEL_EXPAND_SUBTREE, "Expand Subtree", "Show every row below the selected element"},
    CCommandInfo{ID_INSTANCE_COMPLETE, "Co&mplete Instance\tCtrl+Shift+M",
                 "Include as little as possible beyond your decisions to make the instance valid"},
    CCommandInfo{ID_INSTANCE_CLEAR_DECISIONS, "C&lear Decisions\tCtrl+Shift+L",
                 "Set every count of the instance back to 0, as a new instance has them"},
};

// The platform's Close keys (Ctrl+F4, Ctrl+W) stay with the document window's
// own Close, as in every MDI program: they close the active window, and the
// document with its last one.
QKeySequence::StandardKey StandardKeyOf(int id)
{
    // A standard key names a meaning, not a key: depending on the platform it may stand for
    // several sequences or for none. The switch therefore gives just the meaning, and CommandKeys
    // asks Qt for the sequences.
    switch (id) {
    case ID_FILE_NEW:
        return QKeySequence::New;
    case ID_FILE_OPEN:
        return QKeySequence::Open;
    case ID_FILE_SAVE:
        return QKeySequence::Save;
    case ID_FILE_SAVE_AS:
        return QKeySequence::SaveAs;
    case ID_FILE_PRINT:
        return QKeySequence::Print;
    case ID_APP_EXIT:
        return QKeySequence::Quit;
    case ID_EDIT_UNDO:
        return QKeySequence::Undo;
    case ID_EDIT_REDO:
        return QKeySequence::Redo;
    case ID_EDIT_CUT:
        return QKeySequence::Cut;
    case ID_EDIT_COPY:
        return QKeySequence::Copy;
    case ID_EDIT_PASTE:
        return QKeySequence::Paste;
    // The zoom commands also show accelerators in their menu texts; where the platform binds the
    // same keys, CommandKeys leaves out the repeat.
    case ID_VIEW_ZOOM_IN:
        return QKeySequence::ZoomIn;
    case ID_VIEW_ZOOM_OUT:
        return QKeySequence::ZoomOut;
    // The three find commands show no accelerator in their menu texts, so their keys come from the
    // platform alone.
    case ID_EDIT_FIND:
        return QKeySequence::Find;
    case ID_EDIT_FIND_NEXT:
        return QKeySequence::FindNext;
    case ID_EDIT_FIND_PREVIOUS:
        return QKeySequence::FindPrevious;
    // Commands without a case keep just the accelerator of their menu text, as ID_VIEW_ACTUAL_SIZE
    // keeps Ctrl+0, or have no key if the text shows none, as with ID_VIEW_FIT_TO_WINDOW.
    default:
        return QKeySequence::UnknownKey;
    }
}

}  // namespace

const CCommandInfo* FindCommand(int id)
{
    // The scan goes from the front, so if an id were listed twice the later entry would never be
    // found.
    auto it = std::find_if(kCommands.begin(), kCommands.end(), [id](const CCommandInfo& c) { return c.id == id; });
    // The pointer leads into the constant table: it stays valid while the program runs, and the
    // caller must not delete it. The array's iterator need not be a plain pointer, hence the &*.
    return it == kCommands.end() ? nullptr : &*it;
}

QString CommandText(const CCommandInfo& command)
{
    // Takes field 0 alone: the entry of ID_FILE_SAVE gives "&Save", and a text without a tab, such
    // as "&Close", comes back whole. The & stays in, since Qt makes the mnemonic from it.
    return QString::fromLatin1(command.menuText).section(QLatin1Char('\t'), 0, 0);
}

// The order of the list matters: QAction takes the first key as its primary shortcut, the one a
// menu shows beside the text, so the table's accelerator has to come before the platform's keys.
QList<QKeySequence> CommandKeys(const CCommandInfo& command)
{
    QList<QKeySequence> keys;
    // Takes field 1 onward, which is "Ctrl+S" for ID_FILE_SAVE and empty for a text without a tab.
    // Splitting at the tab leaves the plus signs of "Ctrl++" alone. Without the check, an empty
    // sequence would stand first and become the primary shortcut.
    if (const QString accelerator = QString::fromLatin1(command.menuText).section(QLatin1Char('\t'), 1);
        !accelerator.isEmpty())
        keys << QKeySequence(accelerator);
    // Adds the platform's keys that are not in the list yet. For ID_EDIT_REDO the list starts as
    // Ctrl+Y; on a platform that binds Redo to Ctrl+Shift+Z and Ctrl+Y, the first is appended and
    // the second skipped, giving Ctrl+Y, Ctrl+Shift+Z.
    if (const QKeySequence::StandardKey standard = StandardKeyOf(command.id); standard != QKeySequence::UnknownKey)
        for (const QKeySequence& key : QKeySequence::keyBindings(standard))
            if (!keys.contains(key))
                keys << key;
    // Empty for a command with neither kind of key, such as ID_MODEL_DELETE; its action then
    // simply has no shortcut.
    return keys;
}
