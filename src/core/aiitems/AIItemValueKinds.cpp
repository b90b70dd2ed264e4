/*
 * Moves each kind's content to and from the archive and converts it for the common accessors. The
 * plain kinds use one call for both loading and saving. The selectable kind translates between the
 * handle it holds in memory and the key in the file, so it needs its item when it is saved.
 */
#include "core/aiitems/AIItemValueKinds.h"

#include <cmath>
#include <limits>

#include "core/aiitems/SelectableAIItem.h"
#include "core/framework/Archive.h"
#include "core/text/NumberFormat.h"

TESSEL_IMPLEMENT_SERIAL(CTextualAIItemValue, CAIItemValue, 1)
TESSEL_IMPLEMENT_SERIAL(CNumericAIItemValue, CAIItemValue, 1)
TESSEL_IMPLEMENT_SERIAL(CBooleanAIItemValue, CAIItemValue, 1)
TESSEL_IMPLEMENT_SERIAL(CIntegerAIItemValue, CAIItemValue, 1)
TESSEL_IMPLEMENT_SERIAL(CSelectableAIItemValue, CAIItemValue, 1)

void CTextualAIItemValue::Serialize(CArchive& ar)
{
    ar.String(m_text);
}

void CNumericAIItemValue::Serialize(CArchive& ar)
{
    ar.Float64(m_number);
}

void CBooleanAIItemValue::Serialize(CArchive& ar)
{
    ar.Bool32(m_flag);
}

void CIntegerAIItemValue::Serialize(CArchive& ar)
{
    ar.Int32(m_number);
}

void CSelectableAIItemValue::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        ar.UInt32(m_option);
        return;
    }
    const auto* item = GetItem() && GetItem()->GetType() == kAIItemSelectable
                           ? static_cast<const CSelectableAIItem*>(GetItem())
                           : nullptr;
    const CSelectableAIItemOption* option = item ? item->FindOption(m_option) : nullptr;
    // A handle that matches no option is written as 0, the same as a value that names none.
    uint32_t key = option ? option->GetKey() : 0;
    ar.UInt32(key);
}

void CNumericAIItemValue::GetString(std::string& out)
{
    // The text can drop digits that GetDouble keeps: 0.1 + 0.2 reads as "0.3" here.
    out = FormatG(m_number);
}

void CIntegerAIItemValue::GetString(std::string& out)
{
    out = FormatD(m_number);
}

void CIntegerAIItemValue::SetDouble(double number)
{
    using Limits = std::numeric_limits<int32_t>;
    // NaN goes first because it fails both range comparisons and would reach the cast, which is
    // undefined for NaN and for numbers out of range. So 1e10 stops at 2147483647, while -2.7
    // passes through and becomes -2.
    if (std::isnan(number))
        m_number = 0;
    else if (number <= Limits::min())
        m_number = Limits::min();
    else if (number >= Limits::max())
        m_number = Limits::max();
    else
        m_number = static_cast<int32_t>(number);
}

void CSelectableAIItemValue::GetString(std::string& out)
{
    if (!GetItem() || GetItem()->GetType() != kAIItemSelectable)
        return;
    auto* item = static_cast<CSelectableAIItem*>(GetItem());
    const CSelectableAIItemOption* option = item->FindOption(m_option);
    // With options "a" and "b" under handles 1 and 2, a value at 0 reads "a" and holds 1
    // afterwards.
    if (!option) {
        option = item->GetOptions().empty() ? nullptr : item->GetOptions().front().get();
        m_option = option ? option->GetHandle() : 0;
    }
    if (option)
        option->GetName(out);
}
