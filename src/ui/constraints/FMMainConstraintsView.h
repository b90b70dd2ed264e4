#pragma once

#include <QPlainTextEdit>
#include <QPointer>

#include <functional>

#include "core/framework/View.h"
#include "ui/framework/TitledView.h"

class CConstraint;
class CConstraintCompletionDlg;
class CFMDoc;

// The text editor of one constraint set, one rule per line. The text goes
// into the set when the editor stops being the active view (and before a
// save, a check or the closing of its window); the other editors of that set
// then reload it. Typing marks the document modified. Ctrl+Space opens the
// completion list of the document's feature names at the caret.
//
// The frame runs the initial update; the document then gives the editor its
// set and runs the initial update once more, which loads the text. When the
// set is deleted the editor lets go of it and asks its frame to close.
class CFMMainConstraintsView : public QPlainTextEdit, public CView, public CTitledView {
    Q_OBJECT

public:
    explicit CFMMainConstraintsView(QWidget* parent = nullptr);
    ~CFMMainConstraintsView() override;

    CFMDoc* GetDocument() const;
    CConstraint* GetConstraintSet() const { return m_pSet; }
    QString Subject() const override;
    void SetConstraintSet(CConstraint* set) { m_pSet = set; }

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, long hint, CObject* hintObject) override;
    // The frame's activation changed.
    void OnActivateView(bool bActivate);
    // Puts the text into the set, when it differs, and has the set's other
    // editors reload it.
    void WriteBack();

    // Ctrl+Space. The popup opens below the caret's line, or above it where
    // the screen has no room below, always wholly on the screen. It stays
    // open until Enter, Escape, a character that names nothing, or a click
    // elsewhere.
    void OnCompletion();
    CConstraintCompletionDlg* GetCompletionDlg() const;

    // Messages to the user; a modal box with OK in production.
    using MessageShower = std::function<void(QWidget* parent, const QString& text)>;
    void SetMessageShower(MessageShower shower) { m_showMessage = std::move(shower); }

protected:
    // Text that the model's code page cannot hold is refused with a message.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void LoadText();
    // Whether a text change that `sender` announced can be one of this
    // editor's set.
    bool ShowsSetOf(const CView* sender) const;
    bool AcceptsText(const QString& text);

    CConstraint* m_pSet = nullptr;
    bool m_bLoading = false;
    QPointer<CConstraintCompletionDlg> m_completion;
    MessageShower m_showMessage;
};
