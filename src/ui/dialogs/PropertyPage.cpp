#include "ui/dialogs/PropertyPage.h"

#include <QVBoxLayout>

#include "ui/framework/Cp1252Text.h"

CPropertyPage::CPropertyPage(QString title, QWidget* parent) : QWidget(parent), m_title(std::move(title))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void CPropertyPage::Create()
{
    if (m_body)
        return;
    m_body = new QWidget(this);
    CreateControls(*m_body);
    InitPage();
    static_cast<QVBoxLayout*>(layout())->addWidget(m_body);
    // A widget added to a parent that is already on screen stays hidden
    // until it is shown itself; before that it simply appears with the page.
    m_body->show();
}

std::optional<std::string> CPropertyPage::ModelText(const QString& text, CApplyResult& refusal)
{
    QString unstorable;
    std::optional<std::string> bytes = ToModelText(text, &unstorable);
    if (!bytes)
        refusal = CApplyResult::Refuse(UnstorableCharacterMessage(unstorable));
    return bytes;
}
