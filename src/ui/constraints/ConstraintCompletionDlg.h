#pragma once

#include <QDialog>
#include <QString>

class CConstraintCompletionList;
class CFMDoc;
class CFMMainConstraintsView;

// The completion popup of the constraint editor: the document's feature
// names, each once, in byte order. Its list has the keyboard focus from the
// start. What the user types goes on to the editor and narrows the highlight
// to the first name that starts with it (ignoring case); Enter replaces what
// was typed since the popup opened by the highlighted name, as one undoable
// edit. Escape, a character that cannot be part of a name, or a click
// elsewhere closes it without inserting. A closed popup deletes itself.
class CConstraintCompletionDlg : public QDialog {
    Q_OBJECT

public:
    // The popup and its list, in dialog units.
    static constexpr QSize kDialogSize{113, 118};
    static constexpr QSize kListSize{112, 117};

    explicit CConstraintCompletionDlg(CFMMainConstraintsView& editor);

    // Lists the names of the document's features (proxies answer with the
    // name of what they stand for); references are left out.
    void Fill(CFMDoc& doc);
    // Selects the first name that starts with the prefix, and only that one.
    void Highlight();

    CConstraintCompletionList& GetList() const { return *m_pList; }
    const QString& GetPrefix() const { return m_prefix; }
    int GetStartPosition() const { return m_startPosition; }

    // The keys the list hands on.
    void OnKeyPress(QKeyEvent* event);
    void OnKeyRelease(QKeyEvent* event);
    // Enter: the highlighted name, if any, replaces what was typed.
    void AcceptName();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void PassOn(QKeyEvent* event);

    int m_startPosition = 0;
    QString m_prefix;
    CFMMainConstraintsView& m_editor;
    CConstraintCompletionList* m_pList;
};
