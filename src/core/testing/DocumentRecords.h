#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "core/diagrams/FDGeometry.h"
#include "core/testing/ArchiveTestBytes.h"

// Record builders for document files written by hand from the file format:
// each writes the fields of a record, or of the part of a record named, in
// the format's order. Objects written earlier are given by the indexes
// ArchiveTestBytes::New gave them; an object met for the first time inside a
// record is written in full between two parts of it.

inline void ObjectList(ArchiveTestBytes& b, std::initializer_list<uint32_t> indexes)
{
    b.Count(indexes.size());
    for (uint32_t index : indexes)
        b.Ref(index);
}

inline void Reference(ArchiveTestBytes& b, std::optional<uint32_t> index)
{
    if (index)
        b.Ref(*index);
    else
        b.Null();
}

// --- Values: each writes a new value object and returns its index.

inline uint32_t TextualValue(ArchiveTestBytes& b, std::string_view text)
{
    const uint32_t index = b.New("CTextualAIItemValue");
    b.String(text);
    return index;
}

inline uint32_t NumericValue(ArchiveTestBytes& b, double number)
{
    const uint32_t index = b.New("CNumericAIItemValue");
    b.Float64(number);
    return index;
}

inline uint32_t BooleanValue(ArchiveTestBytes& b, int32_t truth)
{
    const uint32_t index = b.New("CBooleanAIItemValue");
    b.Int32(truth);
    return index;
}

inline uint32_t IntegerValue(ArchiveTestBytes& b, int32_t number)
{
    const uint32_t index = b.New("CIntegerAIItemValue");
    b.Int32(number);
    return index;
}

// `key` is the chosen option's key, 0 for none.
inline uint32_t SelectableValue(ArchiveTestBytes& b, uint32_t key)
{
    const uint32_t index = b.New("CSelectableAIItemValue");
    b.UInt32(key);
    return index;
}

// --- Elements: the values list comes first (after a reference's or a
// proxy's target), then the cardinality, the children, the name and the
// parent.

// The cardinality and the count of the children, which follow in full.
inline void CardinalityAndChildCount(ArchiveTestBytes& b, int32_t minimum, int32_t maximum, std::size_t children)
{
    b.Int32(minimum).Int32(maximum).Count(children);
}

// The same for an element without values.
inline void ValuelessHead(ArchiveTestBytes& b, int32_t minimum, int32_t maximum, std::size_t children)
{
    b.Count(0);
    CardinalityAndChildCount(b, minimum, maximum, children);
}

inline void NameAndParent(ArchiveTestBytes& b, std::string_view name, std::optional<uint32_t> parent)
{
    b.String(name);
    Reference(b, parent);
}

// An element body from its cardinality on, for an element whose children
// were written before it.
inline void ElementTail(ArchiveTestBytes& b, int32_t minimum, int32_t maximum, std::initializer_list<uint32_t> children,
                        std::string_view name, std::optional<uint32_t> parent)
{
    b.Int32(minimum).Int32(maximum);
    ObjectList(b, children);
    NameAndParent(b, name, parent);
}

// The rest of an element body after its values: cardinality [1..1], no
// children, name and parent.
inline void ChildlessBody(ArchiveTestBytes& b, std::string_view name, std::optional<uint32_t> parent = {})
{
    ElementTail(b, 1, 1, {}, name, parent);
}

// --- AI items: an instance starts with its binding-time holder (an element
// body), its binding item's id and its concept; every item then has the
// fields below; a selectable item ends with its options.

// An instance's holder without a binding time.
inline void ValuelessHolder(ArchiveTestBytes& b)
{
    b.Count(0);
    ElementTail(b, 0, 1, {}, "", {});
}

inline void BindingItemAndConcept(ArchiveTestBytes& b, int32_t bindingItemId, std::optional<uint32_t> concept_)
{
    b.Int32(bindingItemId);
    Reference(b, concept_);
}

inline void AIItemBody(ArchiveTestBytes& b, bool atGroup, bool nearFeature, std::initializer_list<uint32_t> values,
                       int32_t id, std::string_view name)
{
    b.Int32(atGroup).Int32(nearFeature);
    ObjectList(b, values);
    b.Int32(id).String(name);
}

inline uint32_t Option(ArchiveTestBytes& b, int32_t shape, uint32_t key, std::string_view name)
{
    const uint32_t index = b.New("CSelectableAIItemOption");
    b.Int32(shape).UInt32(key).String(name);
    return index;
}

// --- The rest of the document.

inline uint32_t ConstraintSet(ArchiveTestBytes& b, std::string_view name, std::string_view text,
                              std::optional<uint32_t> concept_)
{
    const uint32_t index = b.New("CConstraint");
    b.String(name).String(text);
    Reference(b, concept_);
    return index;
}

// A diagram element's record after its children list.
inline void DiagramElementTail(ArchiveTestBytes& b, bool selected, std::optional<uint32_t> model,
                               std::optional<uint32_t> parent, FDRect r = {})
{
    b.Int32(selected);
    Reference(b, model);
    Reference(b, parent);
    b.Int32(r.left).Int32(r.top).Int32(r.right).Int32(r.bottom);
}

// The hidden root, which lists the concepts, and the next id: the end of
// every file.
inline void HiddenRootAndNextId(ArchiveTestBytes& b, std::initializer_list<uint32_t> concepts, int32_t nextId)
{
    b.Count(0);
    ElementTail(b, 0, 1, concepts, "", {});
    b.Int32(nextId);
}

// The end of a file without AI items, sets and diagrams: their three empty
// lists, the hidden root with the concepts, next id 0.
inline void EmptyListsAndRoot(ArchiveTestBytes& b, std::initializer_list<uint32_t> concepts = {})
{
    b.Count(0).Count(0).Count(0);
    HiddenRootAndNextId(b, concepts, 0);
}
