/*
 * Lets property pages show, read back and check a model element's cardinality and name. A page
 * calls MakeCardinalityEdits while building its controls, ShowCardinality to fill them, and
 * ReadCardinality when it applies, answering an empty result with InvalidCardinality. These
 * helpers are static and keep no state; DuplicateNameTest instead depends on m_pElement, so it can
 * refuse a name only once an element is set. Nothing here writes to the element: storing the
 * values is left to the derived page, after its checks have passed.
 */
#include "ui/dialogs/FMElementProppage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "core/document/EditRules.h"
#include "core/model/FMElement.h"
#include "ui/resources/StringTable.h"

namespace {

QString BoundText(int32_t bound)
{
    // The star must come out as the text the parser reads as a star, so that applying an untouched
    // page keeps the bound.
    return bound == CFMCardinality::kStar ? QStringLiteral("*") : QString::number(bound);
}

}  // namespace

CFMElementProppage::CFMElementProppage(QString title, QWidget* parent) : CPropertyPage(std::move(title), parent) {}

CApplyResult CFMElementProppage::DuplicateNameTest(const std::string& name) const
{
    CFMElement* scope = m_pElement ? NameScopeOf(*m_pElement) : nullptr;
    // Passing the element itself leaves it out of the search, so keeping its own name is no clash.
    if (scope && HasChildNamed(*scope, name, m_pElement))
        return CApplyResult::Refuse(LoadString(kIdsDuplicateFeatureName));
    return CApplyResult::Accept();
}

CFMElementProppage::CardinalityEdits CFMElementProppage::MakeCardinalityEdits(QWidget& parent,
                                                                              const QString& namePrefix)
{
    CardinalityEdits edits;
    // The row belongs to `parent` and the edits to the row, so Qt deletes them together; the
    // returned struct owns nothing.
    edits.row = new QWidget(&parent);
    auto* layout = new QHBoxLayout(edits.row);
    layout->setContentsMargins(0, 0, 0, 0);
    edits.minimum = new QLineEdit(edits.row);
    edits.maximum = new QLineEdit(edits.row);
    edits.minimum->setObjectName(namePrefix + QStringLiteral("Minimum"));
    edits.maximum->setObjectName(namePrefix + QStringLiteral("Maximum"));
    edits.minimum->setAccessibleName(CFMElementProppage::tr("Minimum"));
    edits.maximum->setAccessibleName(CFMElementProppage::tr("Maximum"));
    edits.minimum->setToolTip(CFMElementProppage::tr("Minimum: a number"));
    edits.maximum->setToolTip(CFMElementProppage::tr("Maximum: a number, or * for no limit"));
    // Wide enough for any 32-bit bound, no wider: the row reads as "[min..max]".
    const int width = edits.minimum->fontMetrics().horizontalAdvance(QStringLiteral("-2147483648")) + 16;
    for (QLineEdit* edit : {edits.minimum, edits.maximum}) {
        edit->setFixedWidth(width);
        edit->setAlignment(Qt::AlignRight);
    }
    layout->addWidget(edits.minimum);
    layout->addWidget(new QLabel(QStringLiteral(".."), edits.row));
    layout->addWidget(edits.maximum);
    layout->addStretch(1);
    return edits;
}

void CFMElementProppage::ShowCardinality(const CardinalityEdits& edits, const CFMCardinality& c)
{
    edits.minimum->setText(BoundText(c.GetMin()));
    edits.maximum->setText(BoundText(c.GetMax()));
}

std::optional<CFMCardinality> CFMElementProppage::ReadCardinality(const CardinalityEdits& edits)
{
    // Only ASCII digits, signs, spaces and "*" mean anything to the parser,
    // so the texts need no code-page conversion.
    const std::string minimum = edits.minimum->text().toStdString();
    const std::string maximum = edits.maximum->text().toStdString();
    CFMCardinality c;
    // Two readable bounds can still contradict each other, as 2 and 1 do, so the pair is checked
    // as well as the texts.
    if (!c.ParseCardinality(minimum, maximum) || !c.IsValid())
        return std::nullopt;
    return c;
}

CApplyResult CFMElementProppage::InvalidCardinality()
{
    return CApplyResult::Refuse(LoadString(kIdsInvalidCardinality));
}
