#pragma once

#include <QWidget>

#include "ui/find/FindQuery.h"

class QCheckBox;
class QLabel;
class QLineEdit;

// The bar above a tree or a report that Edit > Find opens: the text to look
// for, the options the window offers, and how many places match. Each change
// of the text or an option asks the window to look again (QueryChanged);
// Enter and Shift+Enter ask for the next and the previous place; Escape
// closes the bar (Closed), and the window then forgets its matches.
class CFindBar : public QWidget {
    Q_OBJECT

public:
    enum Option : int {
        kTextOnly = 0,
        kNameOptions = 1,  // "Whole name" and "Dotted path"
        kFilterOption = 2,
    };

    explicit CFindBar(int options, QWidget* parent = nullptr);

    // Edit > Find, Find Next and Find Previous as commands of `window`, the
    // window the bar finds in: Find opens the bar, the others ask for the
    // next and the previous place.
    void AddCommandsTo(QWidget& window);

    CFindQuery Query() const;
    // Shows the bar with its text selected, to be typed over.
    void Open();
    void Close();
    // "3 of 12", or "No match" for a text that matches nothing.
    void ShowPosition(int current, int count);

    QLineEdit* TextEdit() const { return m_pText; }
    QCheckBox* WholeNameBox() const { return m_pWholeName; }
    QCheckBox* DottedPathBox() const { return m_pDottedPath; }
    QCheckBox* FilterBox() const { return m_pFilter; }
    QString PositionText() const;

signals:
    void QueryChanged();
    void NextRequested();
    void PreviousRequested();
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* AddOption(const QString& text);

    QLineEdit* m_pText = nullptr;
    QCheckBox* m_pWholeName = nullptr;
    QCheckBox* m_pDottedPath = nullptr;
    QCheckBox* m_pFilter = nullptr;
    QLabel* m_pPosition = nullptr;
};
