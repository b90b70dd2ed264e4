#pragma once

#include "ui/dialogs/AIItemPropertyPage.h"

class CIsInSpecializationAIItem;
class QComboBox;

// The "Binding Time AI" page of an instance: the selectable item whose
// options are the scale of binding times ("None" for no scale), and the
// option at which the instance itself is bound. It never refuses; with no
// option chosen the instance has no binding time.
class CAIItemOptionsBindingTimeProppage : public CAIItemPropertyPage {
    Q_OBJECT

public:
    explicit CAIItemOptionsBindingTimeProppage(QWidget* parent = nullptr);

    CApplyResult Apply() override;

    QComboBox* ItemBox() const { return m_itemBox; }
    QComboBox* ValueBox() const { return m_valueBox; }

protected:
    void CreateControls(QWidget& body) override;
    void InitPage() override;

private:
    CIsInSpecializationAIItem* Instance() const;
    void FillValueBox();

    QComboBox* m_itemBox = nullptr;
    QComboBox* m_valueBox = nullptr;
};
