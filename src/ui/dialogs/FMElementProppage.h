#pragma once

#include <optional>
#include <string>

#include "core/model/Cardinality.h"
#include "ui/dialogs/PropertyPage.h"

class CFMElement;
class QLineEdit;
class QWidget;

// The common base of the pages that edit a model element: it knows the
// element, refuses a name that a sibling already has, and provides the pair
// of cardinality edits that the feature and group pages share.
class CFMElementProppage : public CPropertyPage {
    Q_OBJECT

public:
    explicit CFMElementProppage(QString title, QWidget* parent = nullptr);

    void SetElement(CFMElement* element) { m_pElement = element; }
    CFMElement* GetElement() const { return m_pElement; }

protected:
    // Whether the element may be called `name` among its siblings: the other
    // children of its parent, or for a concept the other concepts. Names are
    // compared byte for byte; empty names never clash.
    CApplyResult DuplicateNameTest(const std::string& name) const;

    // The "minimum .. maximum" row of edits; both are children of `parent`.
    struct CardinalityEdits {
        QLineEdit* minimum = nullptr;
        QLineEdit* maximum = nullptr;
        QWidget* row = nullptr;
    };
    static CardinalityEdits MakeCardinalityEdits(QWidget& parent, const QString& namePrefix);
    static void ShowCardinality(const CardinalityEdits& edits, const CFMCardinality& c);
    // The cardinality the two edits say, if both texts read and the result
    // is well formed; InvalidCardinality() is then the refusal.
    static std::optional<CFMCardinality> ReadCardinality(const CardinalityEdits& edits);
    static CApplyResult InvalidCardinality();

    CFMElement* m_pElement = nullptr;
};
