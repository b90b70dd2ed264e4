#pragma once

#include <QListWidget>

class CConstraintCompletionDlg;

// The list of the completion popup. It keeps the navigation keys for itself
// and hands every other key to the popup, which passes most of them on to
// the editor.
class CConstraintCompletionList : public QListWidget {
    Q_OBJECT

public:
    explicit CConstraintCompletionList(CConstraintCompletionDlg& dlg, QWidget* parent = nullptr);

    // Up, Down, Home, End, Left and Right.
    static bool IsNavigationKey(int key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    CConstraintCompletionDlg& m_dlg;
};
