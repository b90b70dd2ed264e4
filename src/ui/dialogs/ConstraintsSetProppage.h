#pragma once

#include "ui/dialogs/PropertyPage.h"

class CConstraint;
class QLineEdit;

// The "General" page of a constraint set: its name. Any name but an empty one
// will do; two sets may share a name.
class CConstraintsSetProppage : public CPropertyPage {
    Q_OBJECT

public:
    explicit CConstraintsSetProppage(QWidget* parent = nullptr);

    void SetConstraintSet(CConstraint* set) { m_pSet = set; }
    CConstraint* GetConstraintSet() const { return m_pSet; }

    CApplyResult Apply() override;

    QLineEdit* NameEdit() const { return m_nameEdit; }

protected:
    void CreateControls(QWidget& body) override;
    void InitPage() override;

private:
    CConstraint* m_pSet = nullptr;
    QLineEdit* m_nameEdit = nullptr;
};
