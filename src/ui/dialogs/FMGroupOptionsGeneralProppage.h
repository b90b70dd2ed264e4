#pragma once

#include "ui/dialogs/FMElementProppage.h"

// The "General" page of a group: its cardinality. A group's name is the text
// of its cardinality, so there is nothing else to edit.
class CFMGroupOptionsGeneralProppage : public CFMElementProppage {
    Q_OBJECT

public:
    explicit CFMGroupOptionsGeneralProppage(QWidget* parent = nullptr);

    CApplyResult Apply() override;

    QLineEdit* MinimumEdit() const { return m_cardinality.minimum; }
    QLineEdit* MaximumEdit() const { return m_cardinality.maximum; }

protected:
    void CreateControls(QWidget& body) override;
    void InitPage() override;

private:
    bool EditsGroup() const;

    CardinalityEdits m_cardinality;
};
