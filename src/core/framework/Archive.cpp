/*
 * Turns a graph of objects into bytes and back, writing each object in full once and by index
 * after that. One Serialize serves both directions and re-enters WriteObject or ReadObject for the
 * pointers it passes, so the graph is walked depth first, with m_depth counting the levels. Both
 * directions must hand out indexes in the same order, a class record before its first object and
 * an object before its body, or back-references would land on the wrong entry. Bad input ends a
 * load with a CArchiveException.
 */
#include "core/framework/Archive.h"

#include <bit>
#include <cstring>

#include "core/framework/MessageQuoting.h"
#include "core/framework/ObjectArena.h"
#include "core/framework/Progress.h"

// Primitive copies numbers between memory and stream as they lie, without swapping bytes.
static_assert(std::endian::native == std::endian::little, "the file's numbers are little-endian");

namespace {

// Objects keep the id in 31 bits.
uint32_t NextStoringId()
{
    static uint32_t last = 0;
    // Runs from 1 to 0x7FFFFFFF and then starts again at 1, since 0x7FFFFFFF % 0x7FFFFFFF is 0.
    // The id 0 is never handed out; a loading archive keeps it.
    last = last % 0x7FFFFFFFu + 1;
    return last;
}

}  // namespace

// A non-null m_pOut is what makes the archive a storing one. The vector is borrowed and must
// outlive the archive; bytes go after whatever it already holds.
CArchive::CArchive(std::vector<uint8_t>& out) : m_pOut(&out), m_storingId(NextStoringId()) {}

// A document's objects take 12 bytes of the file or more each: the index
// tables are made that large at once, not grown past it by copies.
CArchive::CArchive(std::span<const uint8_t> in, ClassResolver resolve, CObjectArena* arena)
    : m_in(in)
    , m_resolve(resolve)
    , m_pArena(arena)
{
    m_objects.reserve(in.size() / 12 + 1);
    m_records.reserve(in.size() / 12 + 1);
    // Slot 0 stands for null, so the first class record read gets index 1, where m_nextIndex
    // starts when storing.
    AddIndex(nullptr, kNoRecord);
}

void CArchive::AddIndex(CObject* object, uint32_t record)
{
    m_objects.push_back(object);
    m_records.push_back(record);
}

void CArchive::Fail(const std::string& message) const
{
    FailAt(message, m_pos);
}

void CArchive::FailAt(const std::string& message, std::size_t offset) const
{
    throw CArchiveException(message + " at offset " + std::to_string(offset));
}

void CArchive::Put(const void* bytes, std::size_t n)
{
    // Appended, not resized and copied into: the bytes are not zeroed first.
    const auto* first = static_cast<const uint8_t*>(bytes);
    m_pOut->insert(m_pOut->end(), first, first + n);
}

void CArchive::FailEnd() const
{
    throw CArchiveException("file ends early at offset " + std::to_string(m_in.size()));
}

void CArchive::Bool32(bool& v)
{
    // Goes through four bytes because the stream's form is wider than a bool. Storing leaves i
    // alone, so v comes back unchanged.
    int32_t i = v ? 1 : 0;
    Int32(i);
    v = i != 0;
}

// Lengths below 255 take one byte; up to 65533 the byte 0xFF and a word; beyond,
// 0xFF, the word 0xFFFF and a 32-bit length.
void CArchive::String(std::string& s)
{
    if (IsStoring()) {
        PutTextLength(Putter(), s.size());
        Put(s.data(), s.size());
        return;
    }
    const std::size_t at = m_pos;
    uint8_t shortLength = 0;
    Take(&shortLength, 1);
    std::size_t n = shortLength;
    if (shortLength == 0xFF) {
        uint16_t word = 0;
        Word(word);
        n = word;
        // PutTextLength gives lengths from 0xFFFE up the 32-bit form, so this word is never a
        // length: 65533 is stored as a word, 65534 as 0xFFFF and four more bytes.
        if (word == 0xFFFE)
            FailAt("string in an unsupported wide form", at);
        if (word == 0xFFFF) {
            uint32_t length = 0;
            UInt32(length);
            n = length;
        }
    }
    // m_pos never passes the end, so the subtraction cannot wrap. Testing before the assign keeps
    // a corrupt 32-bit length from asking for gigabytes.
    if (n > m_in.size() - m_pos)
        FailAt("string of " + std::to_string(n) + " bytes is longer than the " + std::to_string(m_in.size() - m_pos) +
                   " bytes left",
               at);
    s.assign(reinterpret_cast<const char*>(m_in.data() + m_pos), n);
    m_pos += n;
}

std::size_t CArchive::Count(std::size_t n)
{
    if (IsStoring()) {
        PutCount(Putter(), n);
        return n;
    }
    const std::size_t at = m_pos;
    uint16_t word = 0;
    Word(word);
    std::size_t count = word;
    // 0xFFFF is the escape, so 65535 itself takes the long form: a count of 65534 fills two bytes,
    // 65535 six.
    if (word == 0xFFFF) {
        uint32_t big = 0;
        UInt32(big);
        count = big;
    }
    // Every entry takes at least a two-byte reference.
    if (count > (m_in.size() - m_pos) / 2)
        FailAt("count " + std::to_string(count) + " is more than the " + std::to_string(m_in.size() - m_pos) +
                   " bytes left can hold",
               at);
    return count;
}

void CArchive::WriteObject(const CObject* object)
{
    if (!object) {
        uint16_t word = kNullTag;
        Word(word);
        return;
    }
    // The stamp on the object itself tells whether this archive has already written it, with no
    // lookup in a map.
    if (object->m_storingArchive == m_storingId) {
        PutIndex(Putter(), object->m_storedIndex);
        return;
    }
    const CRuntimeClass* c = object->GetRuntimeClass();
    if (const uint32_t* known = m_storedClasses.Find(c)) {
        PutClassIndex(Putter(), *known);
    } else {
        uint16_t tag = kNewClassTag;
        uint16_t schema = uint16_t(c->m_wSchema);
        std::string_view name = c->m_lpszClassName;
        uint16_t length = uint16_t(name.size());
        Word(tag);
        Word(schema);
        Word(length);
        Put(name.data(), name.size());
        // The class takes its index before the object does. The first object of a first class
        // gives class 1 and object 2; the next of that class is written as 0x8001 and becomes
        // object 3.
        m_storedClasses.Insert(c, m_nextIndex++);
    }
    // The reader refuses deeper nesting, so such a file could not be opened
    // again: it is not written at all.
    if (m_depth >= kMaxNesting)
        throw CArchiveException("objects nested more than " + std::to_string(kMaxNesting) +
                                " deep, which could not be read again");
    ProgressTick();
    // Stamped and numbered before the body is written, so that a cycle leading back here ends in a
    // back-reference instead of endless recursion.
    object->m_storingArchive = m_storingId;
    object->m_storedIndex = m_nextIndex++;
    ++m_depth;
    const_cast<CObject*>(object)->Serialize(*this);
    --m_depth;
}

uint32_t CArchive::ReadClassRecord(std::size_t at)
{
    uint16_t schema = 0;
    uint16_t length = 0;
    Word(schema);
    Word(length);
    // The view below points straight into the input, so the whole name must be there first.
    Need(length);
    std::string_view name(reinterpret_cast<const char*>(m_in.data() + m_pos), length);
    m_pos += length;
    const CRuntimeClass* c = m_resolve ? m_resolve(name) : nullptr;
    if (!c)
        FailAt("unknown class " + QuotedForMessage(name), at);
    if (schema != c->m_wSchema)
        FailAt("class " + QuotedForMessage(name) + " has schema " + std::to_string(schema) + ", not " +
                   std::to_string(c->m_wSchema),
               at);
    const auto record = uint32_t(m_classes.size());
    m_classes.push_back(ClassRecord{c});
    // A null object with a valid record marks a class slot. The caller gets the position in
    // m_classes, which is not the stream index.
    AddIndex(nullptr, record);
    return record;
}

uint32_t CArchive::ClassAt(uint32_t index, std::size_t at) const
{
    // Objects carry a record number too, so the record alone does not prove a class slot; the
    // object must also be null.
    if (index >= m_objects.size() || m_objects[index] || m_records[index] == kNoRecord)
        FailAt("reference to class index " + std::to_string(index) + ", which names no class read so far", at);
    return m_records[index];
}

void CArchive::RefuseClass(const CRuntimeClass* c, const CRuntimeClass* expected, std::size_t at) const
{
    FailAt("object of class " + QuotedForMessage(c->m_lpszClassName) + " where " +
               QuotedForMessage(expected->m_lpszClassName) + " is expected",
           at);
}

void CArchive::CheckClass(const ClassRecord& record, const CRuntimeClass* expected, std::size_t at) const
{
    if (record.accepted == expected)
        return;
    if (!record.c->IsDerivedFrom(expected))
        RefuseClass(record.c, expected, at);
    // Set only after the check passed, so a refused class is never remembered as accepted.
    record.accepted = expected;
}

CObject* CArchive::ReadBackReference(uint32_t index, const CRuntimeClass* expected, std::size_t at) const
{
    // Index 0 and class slots hold no object and are refused here. An object found may still be in
    // the middle of its own Serialize.
    if (index >= m_objects.size() || !m_objects[index])
        FailAt("reference to object index " + std::to_string(index) + ", which names no object read so far", at);
    CheckClass(m_classes[m_records[index]], expected, at);
    return m_objects[index];
}

CObject* CArchive::Create(const CRuntimeClass& c)
{
    // Without an arena, or for a class that cannot be built in given memory, the object is
    // allocated by its class.
    if (!m_pArena || !c.m_pfnConstructAt)
        return c.CreateObject();
    void* memory = m_pArena->Allocate(c.m_nObjectSize);
    CObject* object = nullptr;
    try {
        object = c.m_pfnConstructAt(memory);
    } catch (...) {
        CObjectArena::Release(memory, c.m_nObjectSize);
        throw;
    }
    object->m_bInArena = 1;
    return object;
}

CObject* CArchive::ReadNewObject(uint32_t record, const CRuntimeClass* expected, std::size_t at)
{
    const CRuntimeClass* c = m_classes[record].c;
    CheckClass(m_classes[record], expected, at);
    if (m_depth >= kMaxNesting)
        FailAt("objects nested more than " + std::to_string(kMaxNesting) + " deep", at);
    CObject* object = Create(*c);
    if (!object)
        FailAt("class " + QuotedForMessage(c->m_lpszClassName) + " cannot be read", at);
    // Indexed afresh, not through a kept reference: Serialize below may read new class records and
    // move m_classes.
    ++m_classes[record].created;
    object->m_storedIndex = uint32_t(m_objects.size());
    // Entered before the body is read, matching WriteObject, so that the body can refer back to
    // its own object.
    AddIndex(object, record);
    ProgressTick(m_pos, m_in.size());
    ++m_depth;
    object->Serialize(*this);
    --m_depth;
    return object;
}

bool CArchive::PrefetchReferenceAt(std::size_t& at) const
{
    auto fits = [&](std::size_t n) { return at <= m_in.size() && m_in.size() - at >= n; };
    if (!fits(2))
        return false;
    uint16_t tag = 0;
    std::memcpy(&tag, m_in.data() + at, 2);
    std::size_t length = 2;
    uint32_t index = tag;
    if (tag == kBigIndexTag) {
        if (!fits(6))
            return false;
        std::memcpy(&index, m_in.data() + at + 2, 4);
        if (index & kBigClassFlag)
            return false;
        length = 6;
    } else if (tag & kClassFlag) {
        return false;
    }
    // The index is unchecked input. One that names no object yet is just not prefetched;
    // ReadObject reports it when it gets there.
    if (index < m_objects.size() && m_objects[index]) {
        const auto* object = reinterpret_cast<const char*>(m_objects[index]);
        __builtin_prefetch(object, 1);
        __builtin_prefetch(object + 64, 1);
    }
    at += length;
    return true;
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected)
{
    const std::size_t at = m_pos;
    uint16_t tag = 0;
    Word(tag);
    if (tag == kNullTag)
        return nullptr;
    // Tested before the class flag, which 0xFFFF also carries. Of the plain words, 0x8005 makes a
    // new object of the class at index 5, while 0x0005 refers back to object 5.
    if (tag == kNewClassTag)
        return ReadNewObject(ReadClassRecord(at), expected, at);
    if (tag == kBigIndexTag) {
        uint32_t index = 0;
        UInt32(index);
        if (index & kBigClassFlag)
            return ReadNewObject(ClassAt(index & ~kBigClassFlag, at), expected, at);
        return ReadBackReference(index, expected, at);
    }
    if (tag & kClassFlag)
        return ReadNewObject(ClassAt(tag & ~kClassFlag, at), expected, at);
    return ReadBackReference(tag, expected, at);
}

// The archive deletes none of these. After a failed load the list includes objects whose bodies
// were read only in part.
std::vector<CObject*> CArchive::GetCreatedObjects() const
{
    std::vector<CObject*> created;
    for (CObject* object : m_objects)
        if (object)
            created.push_back(object);
    return created;
}

std::size_t CArchive::IndexOf(const CObject* object) const
{
    const uint32_t index = object->m_storedIndex;
    // Storing overwrites m_storedIndex, and another load sets it too, so the number counts only if
    // this table holds the same object there.
    return index < m_objects.size() && m_objects[index] == object ? index : 0;
}

bool CArchive::HasCreatedObjects() const
{
    // A class record alone proves nothing: the load may have failed before its first object was
    // made.
    for (const ClassRecord& record : m_classes)
        if (record.created)
            return true;
    return false;
}

std::size_t CArchive::CountCreated(const CRuntimeClass* c) const
{
    std::size_t n = 0;
    for (const ClassRecord& record : m_classes)
        if (record.c->IsDerivedFrom(c))
            n += record.created;
    return n;
}

std::vector<bool> CArchive::RecordsOf(const CRuntimeClass* c) const
{
    // Indexed by record number, as m_records is, so the derivation test runs once per class and
    // not once per object.
    std::vector<bool> wanted;
    wanted.reserve(m_classes.size());
    for (const ClassRecord& record : m_classes)
        wanted.push_back(record.c->IsDerivedFrom(c));
    return wanted;
}
