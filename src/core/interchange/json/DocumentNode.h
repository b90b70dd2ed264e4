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

// One object of a document file as plain fields, for the JSON form: an
// archive reads a saved document into these nodes through the stand-in
// classes, and writes them back byte for byte as the document's own classes
// would. The nodes know nothing of the model's rules; the document's reader
// checks the bytes they make.
class CDocumentNode : public CObject {
public:
    using Ref = CDocumentNode*;
    using Refs = std::vector<CDocumentNode*>;
    using Body = std::unique_ptr<CDocumentNode>;
    using Field = std::variant<int64_t, double, std::string, Ref, Refs, Body>;

    // An object of the class `spec`, with fields of its own.
    explicit CDocumentNode(const CClassSpec& spec);
    // ... whose fields are `storage` (as many as the class has, more than
    // one), which the caller keeps.
    CDocumentNode(const CClassSpec& spec, std::span<Field> storage);
    // The fields `fields` without a class of their own: the document, an
    // element's body in place.
    explicit CDocumentNode(std::span<const CFieldSpec> fields);

    const CRuntimeClass* GetRuntimeClass() const override;
    void Serialize(CArchive& ar) override;

    const CClassSpec* GetSpec() const { return m_spec; }
    std::span<const CFieldSpec> GetFieldSpecs() const { return m_fieldSpecs; }
    std::span<Field> Fields() { return m_fields; }
    std::span<const Field> Fields() const { return m_fields; }

    // Its number in the JSON form.
    uint32_t m_id = 0;
    // Where the JSON text gave it, and where its body starts and ends in the
    // bytes written from it.
    std::size_t m_textOffset = 0;
    std::size_t m_byteOffset = 0;
    std::size_t m_byteEnd = 0;
    bool m_bWritten = false;

private:
    void SerializeField(CArchive& ar, const CFieldSpec& spec, Field& field);
    std::span<Field> OwnFields(std::size_t count);

    const CClassSpec* m_spec = nullptr;
    std::span<const CFieldSpec> m_fieldSpecs;
    // Most objects (the values) have one field, kept here without an
    // allocation of its own.
    Field m_oneField;
    std::unique_ptr<Field[]> m_manyFields;
    std::span<Field> m_fields;
};
