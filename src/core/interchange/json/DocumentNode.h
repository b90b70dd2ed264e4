#pragma once

#include "core/CoreInternal.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/framework/Object.h"
#include "core/interchange/json/DocumentSchema.h"

// One object of a document file as plain fields, for writing the JSON form:
// an archive reads a saved document into these nodes through the stand-in
// classes. The nodes know nothing of the model's rules; they are only ever
// loaded (the JSON reader writes its bytes from a RecordTable).
class CDocumentNode : public CObject {
public:
    using Ref = CDocumentNode*;
    using Refs = std::vector<CDocumentNode*>;
    using Body = std::unique_ptr<CDocumentNode>;
    using Field = std::variant<int64_t, double, std::string, Ref, Refs, Body>;

    // An object of the class `spec`.
    explicit CDocumentNode(const CClassSpec& spec);
    // The fields `fields` without a class of their own: the document, an
    // element's body in place.
    explicit CDocumentNode(std::span<const CFieldSpec> fields);

    const CRuntimeClass* GetRuntimeClass() const override;
    // Loads; a loaded node is never stored.
    void Serialize(CArchive& ar) override;

    const CClassSpec* GetSpec() const { return m_spec; }
    std::span<const CFieldSpec> GetFieldSpecs() const { return m_fieldSpecs; }
    std::span<const Field> Fields() const { return m_fields; }

    // Its number in the JSON form.
    uint32_t m_id = 0;

private:
    void LoadField(CArchive& ar, const CFieldSpec& spec, Field& field);
    std::span<Field> OwnFields(std::size_t count);

    const CClassSpec* m_spec = nullptr;
    std::span<const CFieldSpec> m_fieldSpecs;
    // Most objects (the values) have one field, kept here without an
    // allocation of its own.
    Field m_oneField;
    std::unique_ptr<Field[]> m_manyFields;
    std::span<Field> m_fields;
};
