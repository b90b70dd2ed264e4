#pragma once

#include <cstdint>

#include "core/aiitems/AIItemValue.h"

class CTextualAIItemValue : public CAIItemValue {
    TESSEL_DECLARE_SERIAL(CTextualAIItemValue)

public:
    using CAIItemValue::CAIItemValue;

    void Serialize(CArchive& ar) override;
    void SetString(const std::string& text) override { m_text = text; }
    void GetString(std::string& out) override { out = m_text; }
    CAIItemValueContent GetContent() const override { return {m_text, 0.0}; }
    void SetContent(const CAIItemValueContent& c) override { m_text = c.text; }

private:
    std::string m_text;
};

class CNumericAIItemValue : public CAIItemValue {
    TESSEL_DECLARE_SERIAL(CNumericAIItemValue)

public:
    using CAIItemValue::CAIItemValue;

    void Serialize(CArchive& ar) override;
    void GetString(std::string& out) override;
    void SetDouble(double number) override { m_number = number; }
    void GetDouble(double& out) override { out = m_number; }
    CAIItemValueContent GetContent() const override { return {{}, m_number}; }
    void SetContent(const CAIItemValueContent& c) override { m_number = c.number; }

private:
    double m_number = 0.0;
};

class CBooleanAIItemValue : public CAIItemValue {
    TESSEL_DECLARE_SERIAL(CBooleanAIItemValue)

public:
    using CAIItemValue::CAIItemValue;

    void Serialize(CArchive& ar) override;
    void GetString(std::string& out) override { out.assign(1, m_flag ? '1' : '0'); }
    void SetDouble(double number) override { m_flag = number != 0.0; }
    void SetInt(int i) override { m_flag = i != 0; }
    void GetInt(int& out) override { out = m_flag ? 1 : 0; }
    CAIItemValueContent GetContent() const override { return {{}, m_flag ? 1.0 : 0.0}; }
    void SetContent(const CAIItemValueContent& c) override { m_flag = c.number != 0.0; }

private:
    bool m_flag = false;
};

class CIntegerAIItemValue : public CAIItemValue {
    TESSEL_DECLARE_SERIAL(CIntegerAIItemValue)

public:
    using CAIItemValue::CAIItemValue;

    void Serialize(CArchive& ar) override;
    void GetString(std::string& out) override;
    // Truncates toward zero; a number beyond the 32-bit range is held at its
    // nearest end, and one that is not a number reads as 0.
    void SetDouble(double number) override;
    void GetDouble(double& out) override { out = m_number; }
    void SetInt(int i) override { m_number = i; }
    void GetInt(int& out) override { out = m_number; }
    CAIItemValueContent GetContent() const override { return {{}, static_cast<double>(m_number)}; }
    void SetContent(const CAIItemValueContent& c) override { m_number = static_cast<int32_t>(c.number); }

private:
    int32_t m_number = 0;
};

// Refers to one option of its item by the option's handle, 0 for none.
class CSelectableAIItemValue : public CAIItemValue {
    TESSEL_DECLARE_SERIAL(CSelectableAIItemValue)

public:
    using CAIItemValue::CAIItemValue;

    // The file holds the key of the option; until its item has read its
    // options, a loaded value holds that key in place of the handle.
    void Serialize(CArchive& ar) override;
    // The option's name; a value that names no option takes the item's first
    // option from now on. With no options the output stays as it was.
    void GetString(std::string& out) override;
    void SetInt(int handle) override { m_option = static_cast<uint32_t>(handle); }
    void GetInt(int& out) override { out = static_cast<int>(m_option); }
    CAIItemValueContent GetContent() const override { return {{}, static_cast<double>(m_option)}; }
    void SetContent(const CAIItemValueContent& c) override { m_option = static_cast<uint32_t>(c.number); }

private:
    uint32_t m_option = 0;
};
