#pragma once

#include <QObject>

#include <cstdint>
#include <vector>

class CFMDoc;
class CFMElement;
class CFMMainView;
class QAction;
class QMimeData;

// Cut, Copy and Paste of subtrees in a model-tree window, and the tree's
// drag and drop. The Clipboard and a drag carry the subtree as the MIME type
// kMimeType, in the document file's own bytes (core/document/SubtreeClip),
// so that another document of the program, in this run or another, pastes
// it. A drop moves the subtree to the row it lands on; with Ctrl held, or
// from another document, it copies it there. What the model's rules refuse
// shows the no-drop cursor when it can be told from the drag alone, and a
// message when it can only be told once the subtree is read.
class CFMTreeClipboard : public QObject {
    Q_OBJECT

public:
    static constexpr char kMimeType[] = "application/x-tessel-subtree";

    explicit CFMTreeClipboard(CFMMainView& view);

    // The window's commands Cut, Copy and Paste (ID_EDIT_CUT, ...): the Edit
    // menu's entries and keys run them while the window is active.
    QAction* Action(int commandId) const;

    void OnCut();
    void OnCopy();
    void OnPaste();
    // Cut and Copy need a selected row that is not mirrored, Paste a
    // subtree on the Clipboard; the Edit menu follows them.
    void UpdateActions();

    // The subtree of `e` for a drag; it also knows where it came from, so
    // that a drop in the same document moves it. Null for a mirrored row.
    QMimeData* MakeData(CFMElement& e) const;
    // Whether `data` may be dropped with `action` on `target` (the hidden
    // root for the space below the rows).
    bool CanDrop(const QMimeData& data, bool bCopy, CFMElement* target) const;
    // Moves or copies; false, after telling the user why, when refused.
    bool Drop(const QMimeData& data, bool bCopy, CFMElement* target);

private:
    CFMElement* SelectedToCopy();
    // Pastes the clip below `parent`, announces it and selects the copy.
    bool Paste(const std::vector<uint8_t>& clip, CFMElement* parent);
    void Announce(bool bConcepts);

    CFMMainView& m_view;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_paste = nullptr;
};
