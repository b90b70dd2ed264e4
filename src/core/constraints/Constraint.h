/*
 * Holds a constraint set's rules as plain text beside the concept they refer to. Setting the text
 * parses nothing, so a set may hold rules with syntax errors until a check reads them.
 */
#pragma once

#include <string>

#include "core/framework/Object.h"

class CFMFeature;
class CPropertyPageSink;

// A constraint set: a name, rules one per line, and the concept they speak of.
class CConstraint : public CObject {
    TESSEL_DECLARE_SERIAL(CConstraint)

public:
    CConstraint() = default;

    virtual CFMFeature* GetConcept() const { return m_pConcept; }
    virtual void SetConcept(CFMFeature* pConcept) { m_pConcept = pConcept; }

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }

    void AddPropertyPages(CPropertyPageSink& sheet);
    void Serialize(CArchive& ar) override;

private:
    std::string m_name;
    std::string m_text;
    // Null until set or read from an archive; this class never deletes it.
    CFMFeature* m_pConcept = nullptr;
};
