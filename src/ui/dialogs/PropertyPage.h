#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <string>

// What a page's apply step decided. A refusal keeps the sheet open on the
// page; its message, when there is one, is shown to the user first.
struct CApplyResult {
    bool accepted = true;
    QString message;

    static CApplyResult Accept() { return {}; }
    static CApplyResult Refuse(QString message = {}) { return {false, std::move(message)}; }
};

// One tab of a CDynamicPropertySheet. The page object exists from the moment
// it is added to the sheet, but it builds and fills its controls only when it
// is first shown, so a sheet with many pages costs nothing for the pages the
// user never looks at. Only pages that were shown take part in the OK.
class CPropertyPage : public QWidget {
    Q_OBJECT

public:
    explicit CPropertyPage(QString title, QWidget* parent = nullptr);

    const QString& Title() const { return m_title; }
    bool IsCreated() const { return m_body != nullptr; }

    // Builds the controls and fills them from the edited object; once. The
    // sheet calls it when the page first becomes the visible tab.
    void Create();

    // The apply step, run when the sheet is confirmed, in page order, for the
    // pages that have been created. A page reads its controls here and
    // changes its object only when it accepts.
    virtual CApplyResult Apply() { return CApplyResult::Accept(); }
    // What OK asks of a page that was never shown: nothing, unless the object
    // could not do without what the page would have checked. A refusal brings
    // the page forward with its message.
    virtual CApplyResult CheckWhenNotShown() { return CApplyResult::Accept(); }

protected:
    // The text in the document's code page. A text holding a character the
    // code page lacks gives nothing, and `refusal` then names the character.
    static std::optional<std::string> ModelText(const QString& text, CApplyResult& refusal);

    // Lays out the page's controls on `body`, which has no layout yet.
    virtual void CreateControls(QWidget& body) = 0;
    // Fills the controls from the edited object, after CreateControls.
    virtual void InitPage() {}

private:
    QString m_title;
    QWidget* m_body = nullptr;
};
