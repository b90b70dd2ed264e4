#pragma once

#include "ui/dialogs/AIItemPropertyPage.h"

class QCheckBox;
class QLineEdit;

// The "General" page of every AI item: its name, its id (shown, never
// changed) and whether diagrams show its values. An item needs a name, also
// when its sheet is confirmed without this page having been looked at, and
// one that no other ordinary item of its document has.
class CAIItemOptionsGeneralProppage : public CAIItemPropertyPage {
    Q_OBJECT

public:
    explicit CAIItemOptionsGeneralProppage(QWidget* parent = nullptr);

    CApplyResult Apply() override;
    CApplyResult CheckWhenNotShown() override;

    QLineEdit* NameEdit() const { return m_nameEdit; }
    QLineEdit* IdEdit() const { return m_idEdit; }
    QCheckBox* NearFeatureBox() const { return m_nearFeature; }
    QCheckBox* AtGroupBox() const { return m_atGroup; }

protected:
    void CreateControls(QWidget& body) override;
    void InitPage() override;

private:
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_idEdit = nullptr;
    QCheckBox* m_nearFeature = nullptr;
    QCheckBox* m_atGroup = nullptr;
};
