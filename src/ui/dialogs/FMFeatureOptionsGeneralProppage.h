#pragma once

#include "ui/dialogs/FMElementProppage.h"

// The "General" page of a feature or concept, and the second page of a
// reference: the name and the cardinality. For a reference the name is the
// referenced concept's, so renaming it here renames that concept.
class CFMFeatureOptionsGeneralProppage : public CFMElementProppage {
    Q_OBJECT

public:
    explicit CFMFeatureOptionsGeneralProppage(QWidget* parent = nullptr);

    CApplyResult Apply() override;

    // The controls, once the page is created.
    QLineEdit* NameEdit() const { return m_nameEdit; }
    QLineEdit* MinimumEdit() const { return m_cardinality.minimum; }
    QLineEdit* MaximumEdit() const { return m_cardinality.maximum; }

protected:
    void CreateControls(QWidget& body) override;
    void InitPage() override;

private:
    QLineEdit* m_nameEdit = nullptr;
    CardinalityEdits m_cardinality;
    QString m_shownName;  // the name as the page filled it in
};
