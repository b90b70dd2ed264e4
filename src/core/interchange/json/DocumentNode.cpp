#include "core/interchange/json/DocumentNode.h"

#include "core/framework/Archive.h"

CDocumentNode::CDocumentNode(const CClassSpec& spec)
    : m_spec(&spec)
    , m_fieldSpecs(spec.fields)
    , m_fields(OwnFields(spec.fields.size()))
{
}

CDocumentNode::CDocumentNode(const CClassSpec& spec, std::span<Field> storage)
    : m_spec(&spec)
    , m_fieldSpecs(spec.fields)
    , m_fields(storage)
{
}

CDocumentNode::CDocumentNode(std::span<const CFieldSpec> fields)
    : m_fieldSpecs(fields)
    , m_fields(OwnFields(fields.size()))
{
}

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
    if (ar.IsStoring()) {
        m_byteOffset = ar.Offset();
        m_bWritten = true;
    }
    for (std::size_t i = 0; i < m_fieldSpecs.size(); ++i)
        SerializeField(ar, m_fieldSpecs[i], m_fields[i]);
    if (ar.IsStoring())
        m_byteEnd = ar.Offset();
}

namespace {

template <class Number, class Store>
void Primitive(CArchive& ar, CDocumentNode::Field& field, Store store)
{
    Number value = ar.IsStoring() ? static_cast<Number>(std::get<int64_t>(field)) : Number();
    (ar.*store)(value);
    field = static_cast<int64_t>(value);
}

}  // namespace

void CDocumentNode::SerializeField(CArchive& ar, const CFieldSpec& spec, Field& field)
{
    switch (spec.kind) {
    case FieldKind::Int32:
        Primitive<int32_t>(ar, field, &CArchive::Int32);
        return;
    case FieldKind::UInt32:
        Primitive<uint32_t>(ar, field, &CArchive::UInt32);
        return;
    case FieldKind::Bool32:
        Primitive<bool>(ar, field, &CArchive::Bool32);
        return;
    case FieldKind::Float64: {
        double value = ar.IsStoring() ? std::get<double>(field) : 0.0;
        ar.Float64(value);
        field = value;
        return;
    }
    case FieldKind::String: {
        if (ar.IsLoading())
            field = std::string();
        ar.String(std::get<std::string>(field));
        return;
    }
    case FieldKind::Object:
        if (ar.IsStoring())
            ar.WriteObject(std::get<Ref>(field));
        else
            field = static_cast<Ref>(ar.ReadObject(FindClassSpec(spec.objectClass)->standIn));
        return;
    case FieldKind::ObjectList: {
        if (ar.IsStoring()) {
            const Refs& refs = std::get<Refs>(field);
            ar.Count(refs.size());
            // The archive looks at every object it is given, and those of a
            // long list (an AI item's values) lie far apart: they are fetched
            // a few entries ahead.
            constexpr std::size_t kAhead = 8;
            for (std::size_t i = 0; i < refs.size(); ++i) {
                if (i + kAhead < refs.size())
                    __builtin_prefetch(refs[i + kAhead]);
                ar.WriteObject(refs[i]);
            }
            return;
        }
        const CRuntimeClass* expected = FindClassSpec(spec.objectClass)->standIn;
        Refs refs;
        const std::size_t n = ar.Count(0);
        refs.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            if (Ref ref = static_cast<Ref>(ar.ReadObject(expected)))
                refs.push_back(ref);
        field = std::move(refs);
        return;
    }
    case FieldKind::ElementBody:
        if (ar.IsLoading())
            field = std::make_unique<CDocumentNode>(ElementBodyFields());
        std::get<Body>(field)->Serialize(ar);
        return;
    }
}
