/*
 * Tests CArchive by fixing its byte format and its error messages. Writing tests compare the
 * output with hand-built bytes, then a Reader loads those bytes and the result is compared with
 * what was stored. The object tests rest on one numbering: classes and objects share a single
 * sequence from 1, counted as they first appear in the stream. The refusal tests feed in broken
 * streams, and FailureOf turns the exception into a string, so that wording and offset are both
 * checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/framework/Archive.h"
#include "core/testing/ArchiveTestBytes.h"

namespace {

// A record with a number, a reference to any object and one to another node.
class CArchiveTestNode : public CObject {
    TESSEL_DECLARE_SERIAL(CArchiveTestNode)

public:
    // The order of the calls is the stream layout: four bytes of value, then m_pAny, then m_pNext.
    // A pointer to an object not yet in the stream puts that whole object here, so bodies nest;
    // null or a known small index takes two bytes, which makes the shortest body 8 bytes.
    void Serialize(CArchive& ar) override
    {
        ar.Int32(m_value);
        if (ar.IsStoring())
            ar.WriteObject(m_pAny);
        else
            m_pAny = ar.ReadObject(CObject::StaticClass());
        ar.Object(m_pNext);
    }

    int32_t m_value = 0;
    // Neither pointer owns its target: the graphs here hold loops and shared nodes, so Reader
    // frees objects from the archive's list and the writing tests keep theirs themselves.
    CObject* m_pAny = nullptr;
    CArchiveTestNode* m_pNext = nullptr;
};

class CArchiveTestLeaf : public CArchiveTestNode {
    TESSEL_DECLARE_SERIAL(CArchiveTestLeaf)
};

// Derives from CObject directly, which makes it valid for m_pAny and wrong wherever a node is
// expected.
class CArchiveTestOther : public CObject {
    TESSEL_DECLARE_SERIAL(CArchiveTestOther)
};

// The last argument is the schema number. It is stored as the word after FF FF, and a stream with
// another number is refused.
TESSEL_IMPLEMENT_SERIAL(CArchiveTestNode, CObject, 1)
TESSEL_IMPLEMENT_SERIAL(CArchiveTestLeaf, CArchiveTestNode, 1)
TESSEL_IMPLEMENT_SERIAL(CArchiveTestOther, CObject, 1)

const CRuntimeClass* FindTestClass(std::string_view name)
{
    for (const CRuntimeClass* c :
         {RUNTIME_CLASS(CArchiveTestNode), RUNTIME_CLASS(CArchiveTestLeaf), RUNTIME_CLASS(CArchiveTestOther)})
        if (name == c->m_lpszClassName)
            return c;
    return nullptr;
}

// A loading archive that frees whatever its load created, however it ended.
struct Reader {
    explicit Reader(std::vector<uint8_t> in) : bytes(std::move(in)) {}
    ~Reader()
    {
        for (CObject* object : ar.GetCreatedObjects())
            delete object;
    }

    // The cast rests on ReadObject refusing objects that are neither a CArchiveTestNode nor
    // derived from it; null passes through.
    CArchiveTestNode* Node() { return static_cast<CArchiveTestNode*>(ar.ReadObject(CArchiveTestNode::StaticClass())); }
    bool AtEnd() const { return ar.Offset() == bytes.size(); }

    // Must stay declared before ar: members are initialised in this order, and ar is built from
    // the filled vector.
    std::vector<uint8_t> bytes;
    CArchive ar{bytes, FindTestClass};
};

std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    return std::vector<uint8_t>(list.begin(), list.end());
}

std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<uint8_t> Text(std::string_view s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// The message a load ends with, or "" when it reads to the end.
template <class Read>
std::string FailureOf(Read read)
{
    // Only CArchiveException is caught, so any other exception leaves the function and fails the
    // test instead of being compared as a message.
    try {
        read();
    } catch (const CArchiveException& e) {
        return e.what();
    }
    return "";
}

TEST(ArchivePrimitives, LittleEndianBothWays)
{
    std::vector<uint8_t> out;
    {
        CArchive ar(out);
        int32_t i = -2;
        uint32_t u = 0xDEADBEEF;
        double d = 1.5;
        uint16_t w = 0xABCD;
        bool t = true;
        bool f = false;
        ar.Int32(i);
        ar.UInt32(u);
        ar.Float64(d);
        ar.Word(w);
        ar.Bool32(t);
        ar.Bool32(f);
    }
    // 26 bytes: -2 in two's complement, 0xDEADBEEF lowest byte first, 1.5 as 0x3FF8000000000000,
    // the word, and four bytes for each bool.
    EXPECT_EQ(out, Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE, 0, 0, 0, 0, 0,
                          0,    0xF8, 0x3F, 0xCD, 0xAB, 1,    0,    0,    0, 0, 0, 0, 0}));

    // Any number but 0 is true.
    Reader r(Cat(out, Bytes({7, 0, 0, 0})));
    int32_t i = 0;
    uint32_t u = 0;
    double d = 0;
    uint16_t w = 0;
    bool t = false;
    bool f = true;
    bool seven = false;
    r.ar.Int32(i);
    r.ar.UInt32(u);
    r.ar.Float64(d);
    r.ar.Word(w);
    r.ar.Bool32(t);
    r.ar.Bool32(f);
    r.ar.Bool32(seven);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(u, 0xDEADBEEF);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(w, 0xABCD);
    EXPECT_TRUE(t);
    EXPECT_FALSE(f);
    EXPECT_TRUE(seven);
    EXPECT_TRUE(r.AtEnd());
}

TEST(ArchiveStrings, PrefixFormAtEachBoundary)
{
    // A length up to 254 takes one byte, up to 65533 FF and a word, above that FF FF FF and four
    // bytes. 65534 would fit a word, but as FF FE FF it would read as the wide string mark, so it
    // takes the long form. 70000 is 0x11170, stored as 70 11 01 00.
    const struct {
        std::size_t length;
        std::vector<uint8_t> prefix;
    } cases[] = {
        {0, Bytes({0x00})},
        {254, Bytes({0xFE})},
        {255, Bytes({0xFF, 0xFF, 0x00})},
        {65533, Bytes({0xFF, 0xFD, 0xFF})},
        {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {65535, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, '\0');
        for (std::size_t k = 0; k < c.length; ++k)
            text[k] = char(k % 251);  // NULs and bytes above 0x7F too
        std::vector<uint8_t> out;
        CArchive(out).String(text);
        // Stops the test here when the size is wrong, since the next line would step past the end
        // of a shorter vector.
        ASSERT_EQ(out.size(), c.prefix.size() + c.length);
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + c.prefix.size()), c.prefix);

        Reader r(out);
        std::string back = "old";
        r.ar.String(back);
        EXPECT_TRUE(back == text);
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(ArchiveCounts, WordBelowFFFFThenEscape)
{
    const struct {
        std::size_t count;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0, Bytes({0x00, 0x00})},
        {0xFFFE, Bytes({0xFE, 0xFF})},
        {0xFFFF, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {0x12345, Bytes({0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<uint8_t> out;
        // Count returns the number in both directions: when storing the one passed in, when
        // loading the one in the stream, so the reads pass 0.
        EXPECT_EQ(CArchive(out).Count(c.count), c.count);
        EXPECT_EQ(out, c.bytes);

        // Reading wants room for a two-byte reference per entry.
        out.resize(out.size() + 2 * c.count);
        Reader r(out);
        EXPECT_EQ(r.ar.Count(0), c.count);
        EXPECT_EQ(r.ar.Offset(), c.bytes.size());
    }
}

TEST(ArchiveReader, RefusesStringsAndCountsLargerThanTheBytesLeft)
{
    enum Field { kString, kCount };
    // A bad length or count is reported at the offset where it starts, an early end at the offset
    // where the bytes run out. Count 3 needs 6 bytes at two per entry and finds 4.
    const struct {
        const char* name;
        Field field;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"short length", kString, Cat(Bytes({5}), Text("ab")),
         "string of 5 bytes is longer than the 2 bytes left at offset 0"},
        {"32-bit length", kString, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}),
         "string of 2147483647 bytes is longer than the 1 bytes left at offset 0"},
        {"wide string mark", kString, Bytes({0xFF, 0xFE, 0xFF, 0, 0}),
         "string in an unsupported wide form at offset 0"},
        {"ends inside the prefix", kString, Bytes({0xFF, 0x01}), "file ends early at offset 2"},
        {"word count", kCount, Bytes({3, 0, 0, 0, 0, 0}), "count 3 is more than the 4 bytes left can hold at offset 0"},
        {"32-bit count", kCount, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
         "count 4294967295 is more than the 0 bytes left can hold at offset 0"},
        {"count ends early", kCount, Bytes({0xFF, 0xFF, 0x01}), "file ends early at offset 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reader r(c.bytes);
        EXPECT_EQ(FailureOf([&] {
                      std::string s;
                      if (c.field == kString)
                          r.ar.String(s);
                      else
                          r.ar.Count(0);
                  }),
                  c.message);
    }
    // A count that fills exactly what is left is taken.
    Reader r(Bytes({2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r.ar.Count(0), 2u);
}

// A node refers to itself inside its own body: it has its index before its
// body is written.
TEST(ArchiveObjects, NullNewClassKnownClassAndBackReferences)
{
    // Index 1 goes to the node class, a is 2, b 3, the leaf class 4 and leaf 5. b and leaf point
    // at each other, so leaf is written inside b's body and refers back to b before that body
    // ends.
    CArchiveTestNode a;
    CArchiveTestNode b;
    CArchiveTestLeaf leaf;
    a.m_value = 7;
    a.m_pNext = &a;
    b.m_value = 8;
    b.m_pAny = &leaf;
    b.m_pNext = &a;
    leaf.m_value = 9;
    leaf.m_pAny = &b;

    std::vector<uint8_t> out;
    {
        CArchive ar(out);
        for (const CObject* object :
             {static_cast<CObject*>(nullptr), static_cast<CObject*>(&a), static_cast<CObject*>(&b),
              static_cast<CObject*>(&a), static_cast<CObject*>(&leaf)})
            ar.WriteObject(object);
    }

    std::vector<uint8_t> expected = Bytes({0x00, 0x00});
    expected = Cat(expected, Bytes({0xFF, 0xFF, 0x01, 0x00, 16, 0x00}));
    expected = Cat(expected, Text("CArchiveTestNode"));               // class 1
    expected = Cat(expected, Bytes({7, 0, 0, 0, 0, 0, 0x02, 0x00}));  // a = 2, next: a
    // 0x8001 is the class bit 0x8000 with class index 1: a new object of a class already named, so
    // no class record is written again.
    expected = Cat(expected, Bytes({0x01, 0x80, 8, 0, 0, 0}));        // b = 3
    expected = Cat(expected, Bytes({0xFF, 0xFF, 0x01, 0x00, 16, 0x00}));
    expected = Cat(expected, Text("CArchiveTestLeaf"));                     // class 4
    expected = Cat(expected, Bytes({9, 0, 0, 0, 0x03, 0x00, 0x00, 0x00}));  // leaf = 5: any b, next null
    expected = Cat(expected, Bytes({0x02, 0x00}));                          // b's next: a
    expected = Cat(expected, Bytes({0x02, 0x00, 0x05, 0x00}));              // a, leaf
    EXPECT_EQ(out, expected);

    Reader r(out);
    EXPECT_EQ(r.Node(), nullptr);
    CArchiveTestNode* ra = r.Node();
    CArchiveTestNode* rb = r.Node();
    EXPECT_EQ(r.Node(), ra);
    CArchiveTestNode* rl = r.Node();
    EXPECT_TRUE(r.AtEnd());
    ASSERT_TRUE(ra && rb && rl);
    EXPECT_EQ(ra->GetRuntimeClass(), RUNTIME_CLASS(CArchiveTestNode));
    EXPECT_EQ(rl->GetRuntimeClass(), RUNTIME_CLASS(CArchiveTestLeaf));
    EXPECT_EQ(ra->m_value, 7);
    EXPECT_EQ(ra->m_pNext, ra);
    EXPECT_EQ(rb->m_value, 8);
    EXPECT_EQ(rb->m_pAny, rl);
    EXPECT_EQ(rb->m_pNext, ra);
    EXPECT_EQ(rl->m_value, 9);
    EXPECT_EQ(rl->m_pAny, rb);
    EXPECT_EQ(rl->m_pNext, nullptr);
    // Objects are listed as they are created, not as they are finished: rb comes before rl
    // although rl's body ends first. Null and back-references add nothing.
    EXPECT_EQ(r.ar.GetCreatedObjects(), (std::vector<CObject*>{ra, rb, rl}));
}

// Indexes from 0x7FFF on no longer fit the word and go behind the escape, for
// back-references and for class indexes alike.
TEST(ArchiveObjects, IndexesFrom7FFFTakeTheEscapeBothWays)
{
    // Class 1, then nodes 2 .. 0x7FFF.
    std::vector<std::unique_ptr<CArchiveTestNode>> nodes;
    // The class takes index 1, so these 32766 nodes fill the numbers up to 0x7FFF, the first that
    // clashes with the escape word. Their pointers stay null, so each is written at the top level
    // and nothing nests.
    for (uint32_t index = 2; index <= 0x7FFF; ++index) {
        nodes.push_back(std::make_unique<CArchiveTestNode>());
        nodes.back()->m_value = int32_t(index);
    }
    CArchiveTestLeaf leaf1;
    CArchiveTestLeaf leaf2;
    leaf1.m_value = 1;
    leaf2.m_value = 2;

    std::vector<uint8_t> out;
    std::size_t tail = 0;
    {
        CArchive ar(out);
        for (const auto& node : nodes)
            ar.WriteObject(node.get());
        tail = out.size();
        ar.WriteObject(nodes.back().get());             // index 0x7FFF
        ar.WriteObject(nodes[nodes.size() - 2].get());  // index 0x7FFE
        ar.WriteObject(&leaf1);                         // class 0x8000, object 0x8001
        ar.WriteObject(&leaf2);                         // object 0x8002 of class 0x8000
        ar.WriteObject(&leaf2);
    }
    // 0x7FFF goes out as the escape and four bytes, 0x7FFE still as a plain word.
    std::vector<uint8_t> expected = Bytes({0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00, 0xFE, 0x7F});
    expected = Cat(expected, Bytes({0xFF, 0xFF, 0x01, 0x00, 16, 0x00}));
    expected = Cat(expected, Text("CArchiveTestLeaf"));
    expected = Cat(expected, Bytes({1, 0, 0, 0, 0, 0, 0, 0}));
    // Behind the escape the class bit moves to the top of the four bytes: 0x80008000 is class
    // 0x8000, whereas 0x00008002 below, without that bit, is object 0x8002.
    expected = Cat(expected, Bytes({0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80, 2, 0, 0, 0, 0, 0, 0, 0}));
    expected = Cat(expected, Bytes({0xFF, 0x7F, 0x02, 0x80, 0x00, 0x00}));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + tail, out.end()), expected);

    Reader r(out);
    std::vector<CArchiveTestNode*> read;
    for (std::size_t k = 0; k < nodes.size(); ++k)
        read.push_back(r.Node());
    EXPECT_EQ(read.back()->m_value, 0x7FFF);
    EXPECT_EQ(r.Node(), read.back());
    EXPECT_EQ(r.Node(), read[read.size() - 2]);
    CArchiveTestNode* l1 = r.Node();
    CArchiveTestNode* l2 = r.Node();
    EXPECT_EQ(r.Node(), l2);
    EXPECT_TRUE(r.AtEnd());
    ASSERT_TRUE(l1 && l2);
    EXPECT_NE(l1, l2);
    EXPECT_EQ(l1->GetRuntimeClass(), RUNTIME_CLASS(CArchiveTestLeaf));
    EXPECT_EQ(l2->GetRuntimeClass(), RUNTIME_CLASS(CArchiveTestLeaf));
    EXPECT_EQ(l1->m_value, 1);
    EXPECT_EQ(l2->m_value, 2);
}

// The escape may also carry small indexes; other writers are free to use it.
TEST(ArchiveObjects, ReaderTakesTheEscapeForSmallIndexes)
{
    ArchiveTestBytes in;
    const uint32_t first = in.New("CArchiveTestNode");
    in.Int32(1).Null().Null();
    in.Word(0x7FFF).UInt32(0x80000001u).Int32(2).Null().Null();  // a new node of class 1
    in.Word(0x7FFF).UInt32(first);

    Reader r(in.Bytes());
    CArchiveTestNode* a = r.Node();
    CArchiveTestNode* b = r.Node();
    EXPECT_EQ(r.Node(), a);
    EXPECT_TRUE(r.AtEnd());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->m_value, 2);
}

struct RejectedCase {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string message;
};

std::vector<RejectedCase> RejectedObjectStreams()
{
    // Messages name the offset of the tag that is refused or, for an early end, the end of the
    // bytes. A node of a new class takes 22 bytes up to its body: 2 for FF FF, 2 for the schema, 2
    // for the length and 16 for the name. With the value and a null m_pAny that makes 28, where
    // the tag of m_pNext starts.
    std::vector<RejectedCase> cases;
    auto add = [&](std::string name, const ArchiveTestBytes& in, std::string message) {
        cases.push_back({std::move(name), in.Bytes(), std::move(message)});
    };
    {
        ArchiveTestBytes in;
        // The null reference in front moves the bad tag to offset 2, which shows that the offset
        // is counted and not just 0.
        in.Null().New("CFoo1");
        add("unknown class", in, "unknown class 'CFoo1' at offset 2");
    }
    {
        ArchiveTestBytes in;
        in.Null().New("CArchiveTestNode", 2);
        add("other schema", in, "class 'CArchiveTestNode' has schema 2, not 1 at offset 2");
    }
    {
        ArchiveTestBytes in;
        in.New("CArchiveTestOther");
        add("new object of an unrelated class", in,
            "object of class 'CArchiveTestOther' where 'CArchiveTestNode' is expected at offset 0");
    }
    {
        ArchiveTestBytes in;
        in.New("CArchiveTestNode");
        in.Int32(0);
        const uint32_t other = in.New("CArchiveTestOther");
        const std::size_t at = in.Size();
        in.Ref(other);
        add("back-reference of an unrelated class", in,
            "object of class 'CArchiveTestOther' where 'CArchiveTestNode' is expected at offset " + std::to_string(at));
    }
    {
        ArchiveTestBytes in;
        in.Ref(5);
        add("back-reference beyond what was read", in,
            "reference to object index 5, which names no object read so far at offset 0");
    }
    {
        ArchiveTestBytes in;
        const uint32_t node = in.New("CArchiveTestNode");
        in.Int32(0).Null();
        // The node has index 2 already while its body is read, so a reference to 2 would be valid
        // and 3 is the first that is not.
        in.Ref(node + 1);
        add("back-reference to the object being read's successor", in,
            "reference to object index 3, which names no object read so far at offset 28");
    }
    {
        ArchiveTestBytes in;
        in.New("CArchiveTestNode");
        in.Int32(0).Null().Ref(1);
        add("back-reference to a class record", in,
            "reference to object index 1, which names no object read so far at offset 28");
    }
    {
        ArchiveTestBytes in;
        in.Word(0x8003);
        add("class index not read", in, "reference to class index 3, which names no class read so far at offset 0");
    }
    {
        ArchiveTestBytes in;
        in.Word(0x8000);
        add("class index 0", in, "reference to class index 0, which names no class read so far at offset 0");
    }
    {
        ArchiveTestBytes in;
        in.New("CArchiveTestNode");
        in.Int32(0).Null().Word(0x8002);
        add("class index of an object", in,
            "reference to class index 2, which names no class read so far at offset 28");
    }
    {
        ArchiveTestBytes in;
        // 65536 is the first index that does not fit 16 bits; cut down to a word it would turn
        // into 0 and pass for null.
        in.Word(0x7FFF).UInt32(0x10000);
        add("escaped back-reference beyond what was read", in,
            "reference to object index 65536, which names no object read so far at offset 0");
    }
    {
        ArchiveTestBytes in;
        in.Word(0x7FFF).UInt32(0x80000009u);
        add("escaped class index not read", in,
            "reference to class index 9, which names no class read so far at offset 0");
    }
    {
        ArchiveTestBytes in;
        in.Byte(0xFF);
        add("ends inside a tag", in, "file ends early at offset 1");
    }
    {
        ArchiveTestBytes in;
        in.Word(0x7FFF).Word(1);
        add("ends inside an escaped index", in, "file ends early at offset 4");
    }
    {
        ArchiveTestBytes in;
        in.Word(0xFFFF).Word(1).Word(16).Raw("CArch");
        add("ends inside a class name", in, "file ends early at offset 11");
    }
    {
        ArchiveTestBytes in;
        in.New("CArchiveTestNode");
        in.Word(1);
        add("ends inside a body", in, "file ends early at offset 24");
    }
    return cases;
}

TEST(ArchiveReader, RefusesBadObjectStreamsWithMessageAndOffset)
{
    for (const RejectedCase& c : RejectedObjectStreams()) {
        SCOPED_TRACE(c.name);
        Reader r(c.bytes);
        // Reads on to the end, because some streams begin with a null that loads well. Each read
        // that succeeds takes at least a two-byte tag, so the loop ends.
        EXPECT_EQ(FailureOf([&] {
                      while (!r.AtEnd())
                          r.Node();
                  }),
                  c.message);
    }
}

// Each node's body holds the next node, new: `depth` bodies nest.
ArchiveTestBytes NestedNodes(int depth, std::size_t& lastTagAt)
{
    ArchiveTestBytes in;
    for (int k = 0; k < depth; ++k) {
        // Overwritten on each turn, so it ends as the offset of the innermost node's tag.
        lastTagAt = in.Size();
        in.New("CArchiveTestNode");
        in.Int32(k).Null();
    }
    // m_pNext is the last field, so this one null ends the innermost body and with it the bodies
    // around it.
    in.Null();
    return in;
}

TEST(ArchiveReader, NestingStopsAtTheLimit)
{
    std::size_t lastTagAt = 0;
    {
        Reader r(NestedNodes(CArchive::kMaxNesting, lastTagAt).Bytes());
        CArchiveTestNode* node = r.Node();
        int length = 0;
        for (; node; node = node->m_pNext)
            EXPECT_EQ(node->m_value, length++);
        EXPECT_EQ(length, CArchive::kMaxNesting);
        EXPECT_TRUE(r.AtEnd());
    }
    // The one node too many is the innermost, so the expected offset is that of its tag, which
    // this call has just stored in lastTagAt.
    Reader r(NestedNodes(CArchive::kMaxNesting + 1, lastTagAt).Bytes());
    EXPECT_EQ(FailureOf([&] { r.Node(); }), "objects nested more than " + std::to_string(CArchive::kMaxNesting) +
                                                " deep at offset " + std::to_string(lastTagAt));
}

}  // namespace
