#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct CRuntimeClass;

// The fields of every class of the document file, in file order, with the
// names the JSON form gives them. Each list follows the class's Serialize;
// the round-trip tests (binary, JSON, binary: the same bytes) hold them to it.
enum class FieldKind {
    Int32,
    UInt32,
    Bool32,
    Float64,
    String,
    Object,      // a reference to an object of `objectClass` or a class derived from it, or null
    ObjectList,  // a count and that many references
    ElementBody  // an element's fields written in place, without a class record
};

struct CFieldSpec {
    std::string_view key;
    FieldKind kind;
    std::string_view objectClass = {};
};

struct CClassSpec {
    std::string_view name;
    std::string_view base;  // empty for CObject
    std::span<const CFieldSpec> fields;
    // A stand-in for the class: the same name, schema and base chain, so an
    // archive reads and writes it as it would the class itself, and a
    // factory that makes a CDocumentNode of this class.
    const CRuntimeClass* standIn;
    // Whether the document file may hold objects of the class (it names
    // them by this name).
    bool bStored;
    // One bit for the class, and the bits of the class and its bases: the
    // JSON reader checks the class of every reference by them.
    uint32_t bit;
    uint32_t lineage;
};

// Every class of the document's objects and the bases the fields name.
std::span<const CClassSpec> DocumentClassSpecs();
const CClassSpec* FindClassSpec(std::string_view name);
const CClassSpec& SpecOfStandIn(const CRuntimeClass* standIn);
// The fields of the document itself, and of an element's body in place.
std::span<const CFieldSpec> DocumentFields();
std::span<const CFieldSpec> ElementBodyFields();
// The archive's class resolver for stand-ins: the stored classes only.
const CRuntimeClass* FindStandIn(std::string_view name);
