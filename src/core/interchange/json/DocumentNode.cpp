/*
 * Loads the objects of a saved document into generic nodes, led by tables of field descriptions
 * instead of code for each class. Serialize takes the descriptions in order, and LoadField reads
 * one value and stores it in the matching variant. References are plain pointers that the node
 * does not own; a body in place is a node that it does own.
 */
#include "core/interchange/json/DocumentNode.h"

#include "core/framework/Archive.h"

CDocumentNode::CDocumentNode(const CClassSpec& spec)
    : m_spec(&spec)
    , m_fieldSpecs(spec.fields)
    , m_fields(OwnFields(spec.fields.size()))
{
}

CDocumentNode::CDocumentNode(std::span<const CFieldSpec> fields)
    : m_fieldSpecs(fields)
    , m_fields(OwnFields(fields.size()))
{
}

// With one field or none the span points into the node itself, so a node must not be moved.
// m_fields has to stay declared after both stores, which must exist before this runs.
std::span<CDocumentNode::Field> CDocumentNode::OwnFields(std::size_t count)
{
    if (count <= 1)
        return {&m_oneField, count};
    m_manyFields = std::make_unique<Field[]>(count);
    return {m_manyFields.get(), count};
}

const CRuntimeClass* CDocumentNode::GetRuntimeClass() const
{
    return m_spec ? m_spec->standIn : CObject::GetRuntimeClass();
}

void CDocumentNode::Serialize(CArchive& ar)
{
    // The reads name no field, so one missing from the table would shift all that follow.
    for (std::size_t i = 0; i < m_fieldSpecs.size(); ++i)
        LoadField(ar, m_fieldSpecs[i], m_fields[i]);
}

namespace {

template <class Number, class Load>
int64_t Primitive(CArchive& ar, Load load)
{
    // An int64 holds both 32-bit ranges: 4294967295 stays positive.
    Number value{};
    (ar.*load)(value);
    return static_cast<int64_t>(value);
}

}  // namespace

void CDocumentNode::LoadField(CArchive& ar, const CFieldSpec& spec, Field& field)
{
    switch (spec.kind) {
    case FieldKind::Int32:
        field = Primitive<int32_t>(ar, &CArchive::Int32);
        return;
    case FieldKind::UInt32:
        field = Primitive<uint32_t>(ar, &CArchive::UInt32);
        return;
    case FieldKind::Bool32:
        field = Primitive<bool>(ar, &CArchive::Bool32);
        return;
    case FieldKind::Float64: {
        double value = 0.0;
        ar.Float64(value);
        field = value;
        return;
    }
    case FieldKind::String:
        ar.String(field.emplace<std::string>());
        return;
    case FieldKind::Object:
        field = static_cast<Ref>(ar.ReadObject(FindClassSpec(spec.objectClass)->standIn));
        return;
    case FieldKind::ObjectList: {
        // Not checked for null: a class named in a field table needs a row of its own.
        const CRuntimeClass* expected = FindClassSpec(spec.objectClass)->standIn;
        Refs refs;
        const std::size_t n = ar.Count(0);
        refs.reserve(n);
        // Null entries are dropped, so the list can be shorter than its count.
        for (std::size_t i = 0; i < n; ++i)
            if (Ref ref = static_cast<Ref>(ar.ReadObject(expected)))
                refs.push_back(ref);
        field = std::move(refs);
        return;
    }
    case FieldKind::ElementBody:
        field.emplace<Body>(std::make_unique<CDocumentNode>(ElementBodyFields()))->Serialize(ar);
        return;
    }
}
