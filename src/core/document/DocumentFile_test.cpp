/*
 * Tests saving a document to bytes or to a file and loading it again. Expected bytes are put
 * together record by record with ArchiveTestBytes and its helpers and compared with what the
 * writer gives; hand-made files are also loaded and the resulting model inspected. Describe turns
 * a document into text, so that two documents, or a document and a golden text, can be compared.
 * In the fixtures `doc` is built and saved while `loaded` receives the bytes, and the rich fixture
 * gives its tests one large model to share. Malformed files must be refused with a given message
 * and leave an empty document, and the last tests go through real files in a scratch folder.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/AIItemValueKinds.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/constraints/Constraint.h"
#include "core/diagrams/FDDiagram.h"
#include "core/framework/Archive.h"
#include "core/framework/MessageQuoting.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/testing/ArchiveTestBytes.h"
#include "core/testing/DocumentRecords.h"
#include "core/testing/FuzzSeed.h"
#include "core/testing/ModelTestFixture.h"
#include "core/testing/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::string OptionName(const CSelectableAIItemOption* option)
{
    // An unset value and one whose key matches no option both arrive here as null and read alike
    // in the text.
    if (!option)
        return "(none)";
    std::string name;
    option->GetName(name);
    return name;
}

// The option a selectable value names, read without GetString, which would
// settle an unset value on the first option.
const CSelectableAIItemOption* OptionOf(CAIItemValue* value)
{
    // The type is checked before the static_cast below, which is valid for selectable items alone.
    // A value not tied to an item gives null as well.
    if (!value || !value->GetItem() || value->GetItem()->GetType() != kAIItemSelectable)
        return nullptr;
    // An unset value yields the handle 0, for which the tests expect no option to be found.
    int handle = 0;
    value->GetInt(handle);
    return static_cast<CSelectableAIItem*>(value->GetItem())->FindOption(uint32_t(handle));
}

// The name of every object that Describe mentions: its place in the list
// that holds it ("e3", "i1"), "root" for the hidden root, "holderK" for the
// holder of the instance item iK.
class ObjectNames {
public:
    // Takes a snapshot of the lists: objects added to the document afterwards have no name here,
    // so build it when the model is complete.
    explicit ObjectNames(CFMDoc& d)
    {
        int k = 0;
        for (CFMElement* e : d.GetElements())
            m_names[e] = "e" + std::to_string(k++);
        m_names[d.GetRoot()] = "root";
        k = 0;
        for (CAIItem* item : d.GetAIItems()) {
            m_names[item] = "i" + std::to_string(k);
            // The holder belongs to its item and does not stand in the element list, so it gets a
            // name of its own. It shares the item's number: i4 goes with holder4.
            if (item->IsInstanceItem())
                m_names[&static_cast<CIsInSpecializationAIItem*>(item)->GetHolder()] = "holder" + std::to_string(k);
            ++k;
        }
    }

    // Null reads "-", and an object in none of the document's lists reads "?". The pointer is
    // looked up and not followed, so a stray one shows in the text without being touched.
    std::string operator()(const void* p) const
    {
        if (!p)
            return "-";
        auto it = m_names.find(p);
        return it == m_names.end() ? "?" : it->second;
    }

private:
    // Keyed by plain address, so that elements and AI items can share one map. A pointer of
    // another static type finds its entry if it holds the same address.
    std::map<const void*, std::string> m_names;
};

// A value's class and what it holds; a number as its bits, so that no
// rounding hides a difference.
std::string ValueText(CAIItemValue* v)
{
    std::ostringstream out;
    out << v->GetRuntimeClass()->m_lpszClassName << ' ';
    if (v->IsKindOf(RUNTIME_CLASS(CSelectableAIItemValue))) {
        // The option's name and not its key, so two documents that number their options
        // differently still compare equal.
        out << OptionName(OptionOf(v));
    } else if (v->IsKindOf(RUNTIME_CLASS(CNumericAIItemValue))) {
        double number = 0;
        v->GetDouble(number);
        uint64_t bits = 0;
        // Copies the bit pattern, so 1.5 prints as 3ff8000000000000 and even 0.0 and -0.0 differ.
        std::memcpy(&bits, &number, sizeof bits);
        out << std::hex << bits << std::dec;
    } else if (v->IsKindOf(RUNTIME_CLASS(CTextualAIItemValue))) {
        std::string text;
        v->GetString(text);
        out << '"' << text << '"';
    } else {
        // Truth values and integers are left. Both are read as an int, and the class name printed
        // before tells them apart.
        int i = 0;
        v->GetInt(i);
        out << i;
    }
    return out.str();
}

// Writes one line for the element. The values are taken from the element's own list and their
// owner pointer is checked against it: a value that names another owner is marked "foreign owner",
// so a broken back link makes two texts differ.
void DescribeElement(std::ostream& out, const ObjectNames& name, CFMElement* e)
{
    out << name(e) << ' ' << e->GetRuntimeClass()->m_lpszClassName << " \"" << e->GetNameField() << "\" ["
        << e->GetCardinalityField().GetMin() << ',' << e->GetCardinalityField().GetMax() << "] parent "
        << name(e->GetParent());
    // References pass this test too, as the golden text below shows, so both they and the proxies
    // below them print a target.
    if (e->IsProxy())
        out << " target " << name(static_cast<CFMElementCommonProxy*>(e)->GetTarget());
    out << " children";
    for (CFMElement* child : e->GetOwnChildren())
        out << ' ' << name(child);
    out << " values";
    for (CAIItemValue* v : e->GetOwnValues())
        out << " {" << name(v->GetItem()) << (v->GetOwner() == e ? "" : " foreign owner") << ' ' << ValueText(v) << '}';
    out << '\n';
}

// Lists the same values once more, now from the item's side. Since DescribeElement lists them from
// the owner's side, a link lost in one direction changes the text.
void DescribeAIItem(std::ostream& out, const ObjectNames& name, CAIItem* item)
{
    // The two flags print as adjacent digits: "10" means shown at the group but not near the
    // feature.
    out << name(item) << ' ' << item->GetRuntimeClass()->m_lpszClassName << " id " << item->GetId() << " \""
        << item->Name() << "\" flags " << item->GetDiagramFlags().m_bShowValueAtGroup
        << item->GetDiagramFlags().m_bShowValueNearFeature << " values";
    for (CAIItemValue* v : item->GetValueList())
        out << " {" << name(v->GetOwner()) << (v->GetItem() == item ? "" : " foreign item") << ' ' << ValueText(v)
            << '}';
    out << '\n';
    // Options print in list order, because the order is part of the model and a value does not
    // depend on it.
    if (item->GetType() == kAIItemSelectable)
        for (const auto& option : static_cast<CSelectableAIItem*>(item)->GetOptions())
            out << "  option \"" << OptionName(option.get()) << "\" shape " << option->GetShape() << '\n';
    // The holder is described here because no other list leads to it. Its line carries the
    // binding-time value that it owns.
    if (item->IsInstanceItem()) {
        auto* instance = static_cast<CIsInSpecializationAIItem*>(item);
        out << "  concept " << name(instance->GetConcept()) << " binding item " << instance->GetBindingItemId() << '\n';
        DescribeElement(out, name, &instance->GetHolder());
    }
}

// Diagram elements are named by their place in the diagram's list.
void DescribeDiagram(std::ostream& out, const ObjectNames& name, CFDDiagram* diagram, int k)
{
    // Filled before the first line is written, since an element may name a parent or child that
    // comes later in the list.
    std::map<const CFDElement*, int> place;
    int p = 0;
    for (CFDElement* e : diagram->GetElementList())
        place[e] = p++;
    // map::at throws for an element outside this diagram's list, so such a link fails the test and
    // is not printed as some other place.
    auto at = [&](const CFDElement* e) { return e ? std::to_string(place.at(e)) : std::string("-"); };
    out << "diagram " << k << " top " << at(diagram->GetRootElement()) << '\n';
    for (CFDElement* e : diagram->GetElementList()) {
        FDRect r;
        e->GetRect(r);
        out << "  " << at(e) << ' ' << e->GetRuntimeClass()->m_lpszClassName << " shows " << name(e->GetModelElement())
            << " selected " << e->IsSelected() << " rect " << r.left << ',' << r.top << ',' << r.right << ','
            << r.bottom << " parent " << at(e->GetParentElement()) << " children";
        for (CFDElement* child : e->GetChildElements())
            out << ' ' << at(child);
        out << '\n';
    }
}

// Everything a document file holds, as text, with objects named by their place
// in the lists that hold them, so two documents compare equal exactly when
// they hold the same model. Reads stored fields only: proxies are not brought
// up to date and groups do not rename themselves.
std::string Describe(CFMDoc& d)
{
    // The names have to be complete before the first line, since elements mention items and
    // elements that come later.
    const ObjectNames name(d);
    std::ostringstream out;
    for (CFMElement* e : d.GetElements())
        DescribeElement(out, name, e);
    // The hidden root is not in the element list. Its children are the concepts, so this line also
    // fixes their order.
    DescribeElement(out, name, d.GetRoot());
    for (CAIItem* item : d.GetAIItems())
        DescribeAIItem(out, name, item);
    for (CConstraint* set : d.GetConstraintSets())
        out << "set \"" << set->GetName() << "\" concept " << name(set->GetConcept()) << " text \"" << set->GetText()
            << "\"\n";
    int k = 0;
    for (CFDDiagram* diagram : d.GetDiagrams())
        DescribeDiagram(out, name, diagram, k++);
    // The counter for ids is part of the model: were it lost, ids given out after loading could
    // repeat those in use.
    out << "next id " << d.GetLastId() << '\n';
    return out.str();
}

// Nothing left of a load: the document holds no model object at all.
void ExpectEmpty(CFMDoc& d)
{
    // The hidden root itself survives a failed load, so below it is checked for leftover values
    // and a parent, not for absence.
    EXPECT_TRUE(d.GetElements().empty());
    EXPECT_TRUE(d.GetConcepts().empty());
    EXPECT_TRUE(d.GetAIItems().empty());
    EXPECT_TRUE(d.GetConstraintSets().empty());
    EXPECT_TRUE(d.GetDiagrams().empty());
    EXPECT_TRUE(d.GetRoot()->GetOwnValues().empty());
    EXPECT_EQ(d.GetRoot()->GetParent(), nullptr);
    EXPECT_EQ(d.GetLastId(), 0);
}

// Returns the message of the refusal, or an empty string if the load succeeds, which then fails
// the caller's HasSubstr. Exceptions of other types pass through and fail the test.
std::string LoadFailure(CFMDoc& d, const std::vector<uint8_t>& bytes)
{
    try {
        d.LoadFromBytes(bytes);
    } catch (const CArchiveException& e) {
        return e.what();
    }
    return "";
}

// Lists every element's children, which brings every mirror up to date.
void SyncAll(CFMElement* element)
{
    for (CFMElement* child : element->GetChildren())
        SyncAll(child);
}

class DocumentFileTest : public ModelTest {
protected:
    // Makes an item of the given class with the next id and hands its ownership to the document;
    // the pointer returned serves to refer to it. Features made before the call have a value of
    // the item afterwards, which tests fetch with FindValue.
    template <class Item>
    Item* AddItem(const std::string& name)
    {
        auto item = std::make_unique<Item>(doc.NextId());
        item->SetName(name);
        return doc.AddAIItem(std::move(item));
    }

    // Saves `doc`, loads the bytes and compares the two descriptions. `loaded` stays filled, so
    // the caller can look at details afterwards.
    void ExpectSameModel()
    {
        const std::vector<uint8_t> bytes = doc.SaveToBytes();
        ASSERT_NO_THROW(loaded.LoadFromBytes(bytes));
        EXPECT_EQ(Describe(loaded), Describe(doc));
    }

    CFMDoc loaded;
};

TEST_F(DocumentFileTest, NewDocumentFileByteForByte)
{
    ASSERT_TRUE(doc.OnNewDocument());
    const std::vector<uint8_t> bytes = doc.SaveToBytes();
    WriteFuzzSeed("new-document", bytes);

    // The count 1 of the element list, then the class record of the concept.
    const std::vector<uint8_t> start = {0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00, 'C',
                                        'F',  'M',  'F',  'e',  'a',  't',  'u',  'r',  'e'};
    // The opening is written out as plain bytes too, so that the test does not rest on
    // ArchiveTestBytes alone. The length is checked first because the next line takes that many
    // bytes from the front.
    ASSERT_GE(bytes.size(), start.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + start.size()), start);

    ArchiveTestBytes b;
    b.Count(1);
    // New starts an object's record and returns its index; later fields refer to the object by
    // that index and do not repeat its body.
    const uint32_t root = b.New("CFMFeature");
    b.Count(0);
    ChildlessBody(b, "Root");
    b.Count(0).Count(0).Count(1);  // no AI items, no sets, one diagram
    b.New("CFDDiagram");
    b.Count(1);
    const uint32_t top = b.New("CFDElementFeature");
    b.Count(0);
    // The fields are the selection, the model element shown and the parent element. The concept
    // was written in the element list, so its index is enough.
    DiagramElementTail(b, false, root, {});
    // After its element list the diagram names its top element, here by the index the list has
    // just given it.
    b.Ref(top);
    HiddenRootAndNextId(b, {root}, 0);
    // The whole file is compared, so an added, dropped or reordered field fails even if reader and
    // writer agree on it.
    EXPECT_EQ(bytes, b.Bytes());

    ASSERT_NO_THROW(loaded.LoadFromBytes(bytes));
    ASSERT_EQ(loaded.GetConcepts().size(), 1u);
    CFMElement* concept_ = loaded.GetConcepts().front();
    EXPECT_EQ(concept_->GetElementType(), kElementFeature);
    EXPECT_EQ(concept_->Name(), "Root");
    EXPECT_EQ(*concept_->GetCardinality(), CFMCardinality(1, 1));
    EXPECT_EQ(concept_->GetParent(), nullptr);
    EXPECT_THAT(loaded.GetElements().Snapshot(), ElementsAre(concept_));
    ASSERT_EQ(loaded.GetDiagrams().size(), 1u);
    EXPECT_EQ(loaded.GetDiagrams().front()->GetRootElement()->GetModelElement(), concept_);
    // No AI item was made, so no id has been given out and the counter is still 0.
    EXPECT_EQ(loaded.GetLastId(), 0);
    EXPECT_EQ(Describe(loaded), Describe(doc));
}

// --- A golden document -------------------------------------------------------
//
// Written from the file format alone, with the fields of each record set to
// values that differ from each other, so that a writer or a reader that
// swaps two fields, or drops one, is caught.

// Car [1..1] holds Engine [2..5], a group [1..2] and a reference [0..4] to
// Wheel [1..1], whose Rim [0..1] the reference's proxy mirrors. A value of
// every kind: Car's note, Engine's weight, Rim's truth value and number, the
// group's and the instance's binding time; the instance Basic counts Car once
// and Engine three times. A constraint set of Car, and a diagram of Car with
// the group below it. The options' keys are the ones the writer gives them.
std::vector<uint8_t> GoldenDocument()
{
    ArchiveTestBytes b;
    // The list has seven entries, but just Car's body starts as an entry of its own. The other six
    // are first met inside Car, written there in full, and follow at the end of the list as
    // indexes.
    b.Count(7);
    const uint32_t car = b.New("CFMFeature");
    b.Count(2);
    // The value helpers write the value into the open list and return its index, by which the AI
    // item further down lists it again.
    const uint32_t note = TextualValue(b, "red car");
    const uint32_t carCount = IntegerValue(b, 1);
    // Announces three children and leaves the list open: Engine, the group and the reference
    // follow with their full bodies before Car's name.
    CardinalityAndChildCount(b, 1, 1, 3);
    const uint32_t engine = b.New("CFMFeature");
    b.Count(2);
    const uint32_t weight = NumericValue(b, 1.5);
    const uint32_t engineCount = IntegerValue(b, 3);
    // Car's body is still open, yet Engine can name it as its parent, because an object has its
    // index from the start of its record.
    ElementTail(b, 2, 5, {}, "Engine", car);
    const uint32_t group = b.New("CFMGroup");
    b.Count(1);
    const uint32_t groupTime = SelectableValue(b, 2);
    ElementTail(b, 1, 2, {}, "[1..2]", car);
    const uint32_t reference = b.New("CFMFeatureReference");
    // The target is the first field of a reference. Wheel has not been met before, so its whole
    // body, with Rim inside, stands in that field.
    const uint32_t wheel = b.New("CFMFeature");
    ValuelessHead(b, 1, 1, 1);
    const uint32_t rim = b.New("CFMFeature");
    b.Count(2);
    const uint32_t legal = BooleanValue(b, 1);
    const uint32_t number = IntegerValue(b, 42);
    ElementTail(b, 0, 1, {}, "Rim", wheel);
    // Closes Wheel, a concept and so without a parent. The next line goes on with the reference
    // around it: no values, [0..4] and one child.
    NameAndParent(b, "Wheel", {});
    ValuelessHead(b, 0, 4, 1);
    const uint32_t proxy = b.New("CFMElementCommonProxy");
    // Rim has been written already, so the proxy's target is an index. The proxy holds no values
    // of its own.
    b.Ref(rim).Count(0);
    ElementTail(b, 0, 1, {}, "", reference);
    NameAndParent(b, "", car);
    NameAndParent(b, "Car", {});
    // This order, with Car in front, gives the names e0 to e6 in the expected text; the proxy thus
    // comes before Wheel and Rim.
    b.Ref(engine).Ref(group).Ref(reference).Ref(proxy).Ref(wheel).Ref(rim);

    b.Count(6);
    b.New("CTextualAIItem");
    // The arguments are the two diagram flags, the values listed, the id and the name. The flags
    // alternate from item to item, so that swapping them would show.
    AIItemBody(b, true, false, {note}, 11, "Note");
    b.New("CNumericAIItem");
    AIItemBody(b, false, true, {weight}, 12, "Weight");
    b.New("CBooleanAIItem");
    AIItemBody(b, true, false, {legal}, 13, "Legal");
    b.New("CIntegerAIItem");
    AIItemBody(b, false, true, {number}, 14, "Number");
    b.New("CIsInSpecializationAIItem");
    // An instance item begins with its holder, written like an element: values, cardinality,
    // children, name and parent. The common part of an AI item follows after the binding item and
    // the concept.
    b.Count(1);
    const uint32_t basicTime = SelectableValue(b, 1);
    ElementTail(b, 0, 1, {}, "", {});
    // The binding item is named by its id, 15, and not by an object index, so it can stand later
    // in the file, as it does here.
    BindingItemAndConcept(b, 15, car);
    AIItemBody(b, true, false, {carCount, engineCount}, 16, "Basic");
    b.New("CSelectableAIItem");
    // One item lists values from different owners: the group's and the one of the instance's
    // holder.
    AIItemBody(b, false, true, {groupTime, basicTime}, 15, "Time");
    b.Count(2);
    // The keys 1 and 2 are what the two selectable values above hold, so Basic's value reads
    // "early" and the group's "late".
    Option(b, kShapeCircleEmpty, 1, "early");
    Option(b, kShapeArrowEmpty, 2, "late");

    b.Count(1);
    ConstraintSet(b, "Car rules", "Engine > Wheel", car);

    b.Count(1);
    b.New("CFDDiagram");
    b.Count(2);
    const uint32_t top = b.New("CFDElementFeature");
    // The child stands in full inside the top element, ahead of the top element's own tail. Hence
    // the tails below come in the order child, parent.
    b.Count(1);
    const uint32_t below = b.New("CFDElementGroup");
    b.Count(0);
    DiagramElementTail(b, false, group, top, FDRect{31, 42, 53, 64});
    DiagramElementTail(b, true, car, {}, FDRect{11, 22, 133, 144});
    // The first index is the second entry of the diagram's element list, the other one its top
    // element.
    b.Ref(below).Ref(top);

    // 17 is not the highest id in use, which is 16, so a reader that worked the number out from
    // the items would be caught.
    HiddenRootAndNextId(b, {car, wheel}, 17);
    return b.Bytes();
}

TEST(DocumentFileGolden, LoadingGivesEveryFieldItsValueAndSavingGivesTheSameBytes)
{
    const std::vector<uint8_t> golden = GoldenDocument();
    WriteFuzzSeed("golden", golden);
    CFMDoc d;
    ASSERT_NO_THROW(d.LoadFromBytes(golden));

    // The text follows the lists, not the nesting of the bytes: Wheel's body stands inside the
    // reference's, yet it is e5 after the proxy e4. The shape numbers are the values of the
    // constants used above.
    EXPECT_EQ(Describe(d),
              "e0 CFMFeature \"Car\" [1,1] parent - children e1 e2 e3 values"
              " {i0 CTextualAIItemValue \"red car\"} {i4 CIntegerAIItemValue 1}\n"
              "e1 CFMFeature \"Engine\" [2,5] parent e0 children values"
              " {i1 CNumericAIItemValue 3ff8000000000000} {i4 CIntegerAIItemValue 3}\n"
              "e2 CFMGroup \"[1..2]\" [1,2] parent e0 children values {i5 CSelectableAIItemValue late}\n"
              "e3 CFMFeatureReference \"\" [0,4] parent e0 target e5 children e4 values\n"
              "e4 CFMElementCommonProxy \"\" [0,1] parent e3 target e6 children values\n"
              "e5 CFMFeature \"Wheel\" [1,1] parent - children e6 values\n"
              "e6 CFMFeature \"Rim\" [0,1] parent e5 children values"
              " {i2 CBooleanAIItemValue 1} {i3 CIntegerAIItemValue 42}\n"
              "root CFMElement \"\" [0,1] parent - children e0 e5 values\n"
              "i0 CTextualAIItem id 11 \"Note\" flags 10 values {e0 CTextualAIItemValue \"red car\"}\n"
              "i1 CNumericAIItem id 12 \"Weight\" flags 01 values {e1 CNumericAIItemValue 3ff8000000000000}\n"
              "i2 CBooleanAIItem id 13 \"Legal\" flags 10 values {e6 CBooleanAIItemValue 1}\n"
              "i3 CIntegerAIItem id 14 \"Number\" flags 01 values {e6 CIntegerAIItemValue 42}\n"
              "i4 CIsInSpecializationAIItem id 16 \"Basic\" flags 10 values"
              " {e0 CIntegerAIItemValue 1} {e1 CIntegerAIItemValue 3}\n"
              "  concept e0 binding item 15\n"
              "holder4 CFMElement \"\" [0,1] parent - children values {i5 CSelectableAIItemValue early}\n"
              "i5 CSelectableAIItem id 15 \"Time\" flags 01 values"
              " {e2 CSelectableAIItemValue late} {holder4 CSelectableAIItemValue early}\n"
              "  option \"early\" shape 5\n"
              "  option \"late\" shape 6\n"
              "set \"Car rules\" concept e0 text \"Engine > Wheel\"\n"
              "diagram 0 top 0\n"
              "  0 CFDElementFeature shows e0 selected 1 rect 11,22,133,144 parent - children 1\n"
              "  1 CFDElementGroup shows e2 selected 0 rect 31,42,53,64 parent 0 children\n"
              "next id 17\n");
    // Loading keeps the order of the lists and of the values, without which the same objects would
    // come out as other bytes.
    EXPECT_EQ(d.SaveToBytes(), golden);
}

// B comes after the reference R in the element list, so its whole body stands
// inside R's target field, and A, R's parent, inside R's parent field; their
// own turns in the list write only their indexes.
TEST_F(DocumentFileTest, ConceptNestedInTheBodyOfTheReferenceThatComesFirst)
{
    // New elements go to the front of the list: adding B, A and R in this order gives R, A, B,
    // which the test asserts before it relies on it.
    CFMFeature* b = AddConcept("B");
    CFMFeature* a = AddConcept("A");
    CFMFeatureReference* r = AddReference(a, b, CFMCardinality(0, 1));
    ASSERT_THAT(doc.GetElements().Snapshot(), ElementsAre(r, a, b));
    const std::vector<uint8_t> bytes = doc.SaveToBytes();
    WriteFuzzSeed("reference-before-concept", bytes);

    ArchiveTestBytes e;
    e.Count(3);
    const uint32_t ri = e.New("CFMFeatureReference");
    // R opens the list and its first field is its target, so B is written here, before R's own
    // values and cardinality.
    const uint32_t bi = e.New("CFMFeature");
    e.Count(0);
    ChildlessBody(e, "B");
    ValuelessHead(e, 0, 1, 0);
    e.String("");  // R's parent, A, follows in full
    const uint32_t ai = e.New("CFMFeature");
    e.Count(0);
    // A lists R as its child by index while R's body is still open around it.
    ElementTail(e, 1, 1, {ri}, "A", {});
    e.Ref(ai).Ref(bi);
    EmptyListsAndRoot(e, {ai, bi});
    EXPECT_EQ(bytes, e.Bytes());

    ASSERT_NO_THROW(loaded.LoadFromBytes(bytes));
    const auto elements = loaded.GetElements().Snapshot();
    ASSERT_EQ(elements.size(), 3u);
    auto* lr = static_cast<CFMFeatureReference*>(elements[0]);
    EXPECT_EQ(lr->GetElementType(), kElementReference);
    // The target and the parent must be the very objects of the element list, not copies made
    // where the bodies were nested.
    EXPECT_EQ(lr->GetTarget(), elements[2]);
    EXPECT_EQ(lr->GetParent(), elements[1]);
    EXPECT_EQ(*lr->GetCardinality(), CFMCardinality(0, 1));
    EXPECT_EQ(elements[1]->Name(), "A");
    EXPECT_EQ(elements[2]->Name(), "B");
    EXPECT_THAT(elements[1]->GetOwnChildren().Snapshot(), ElementsAre(lr));
    EXPECT_THAT(Names(loaded.GetConcepts()), ElementsAre("A", "B"));
}

// The value of C is written in full in C's values list; the item's list then
// refers back to it. On reading, the one value has C as owner and T as item.
TEST_F(DocumentFileTest, ValueWrittenOnceAndReferencedByItsItem)
{
    // C exists before the item is added, and gets an empty value of it that the test then fills.
    CFMFeature* c = AddConcept("C");
    auto* t = AddItem<CTextualAIItem>("T");
    c->FindValue(t->GetId())->SetString("hi");

    ArchiveTestBytes e;
    e.Count(1);
    const uint32_t ci = e.New("CFMFeature");
    e.Count(1);
    const uint32_t vi = TextualValue(e, "hi");
    ChildlessBody(e, "C");
    e.Count(1);
    e.New("CTextualAIItem");
    // The value already has an index from C's list, so T lists it by that index.
    AIItemBody(e, false, false, {vi}, 1, "T");
    e.Count(0).Count(0);  // no sets, no diagrams
    HiddenRootAndNextId(e, {ci}, 1);
    const std::vector<uint8_t> bytes = doc.SaveToBytes();
    EXPECT_EQ(bytes, e.Bytes());

    ASSERT_NO_THROW(loaded.LoadFromBytes(bytes));
    CFMElement* lc = loaded.GetConcepts().front();
    CAIItem* lt = loaded.GetAIItems().front();
    ASSERT_EQ(lc->GetOwnValues().size(), 1u);
    CAIItemValue* value = lc->GetOwnValues().front();
    // Compares pointers: a reader that made a second value with the same text would fail here.
    EXPECT_THAT(lt->GetValueList().Snapshot(), ElementsAre(value));
    EXPECT_EQ(value->GetOwner(), lc);
    EXPECT_EQ(value->GetItem(), lt);
    EXPECT_EQ(lc->FindValue(lt->GetId()), value);
    std::string text;
    value->GetString(text);
    EXPECT_EQ(text, "hi");
    // The document an object belongs to is not a field of its record, so loading has to set it.
    EXPECT_EQ(lt->GetDocument(), &loaded);
    EXPECT_EQ(lc->GetDocument(), &loaded);
}

// An unset selectable value writes 0 and comes back unset; a set one writes
// its option's key, which the options carry.
TEST_F(DocumentFileTest, SelectableValuesWriteTheKeyOfTheirOptionOrZero)
{
    AddConcept("C");
    CFMFeature* d = AddConcept("D");
    auto selectable = std::make_unique<CSelectableAIItem>(doc.NextId());
    selectable->SetName("S");
    auto first = std::make_unique<CSelectableAIItemOption>();
    first->SetName("A");
    first->SetShape(kShapeCircleFull);
    selectable->AppendOption(std::move(first));
    auto second = std::make_unique<CSelectableAIItemOption>();
    second->SetName("B");
    // The handle is asked for after appending, on the option as it stands in the item. C's value
    // is left unset and D's is set to this handle.
    const uint32_t bHandle = selectable->AppendOption(std::move(second))->GetHandle();
    CSelectableAIItem* s = doc.AddAIItem(std::move(selectable));
    d->FindValue(s->GetId())->SetInt(int(bHandle));

    ArchiveTestBytes e;
    e.Count(2);
    // D was added last and so comes first, in the element list and in the item's value list alike.
    const uint32_t di = e.New("CFMFeature");
    e.Count(1);
    const uint32_t dv = SelectableValue(e, bHandle);
    ChildlessBody(e, "D");
    const uint32_t ci = e.New("CFMFeature");
    e.Count(1);
    const uint32_t cv = SelectableValue(e, 0);
    ChildlessBody(e, "C");
    e.Count(1);
    e.New("CSelectableAIItem");
    AIItemBody(e, false, false, {dv, cv}, 1, "S");
    e.Count(2);
    // Handles are given out in sequence, so A, appended just before B, has the number below B's.
    Option(e, kShapeCircleFull, bHandle - 1, "A");
    Option(e, kShapeNone, bHandle, "B");
    e.Count(0).Count(0);  // no sets, no diagrams
    HiddenRootAndNextId(e, {di, ci}, 1);
    const std::vector<uint8_t> bytes = doc.SaveToBytes();
    EXPECT_EQ(bytes, e.Bytes());

    ASSERT_NO_THROW(loaded.LoadFromBytes(bytes));
    const auto concepts = loaded.GetConcepts().Snapshot();
    ASSERT_EQ(concepts.size(), 2u);
    CAIItem* ls = loaded.GetAIItems().front();
    EXPECT_EQ(OptionName(OptionOf(concepts[0]->FindValue(ls->GetId()))), "B");
    CAIItemValue* unset = concepts[1]->FindValue(ls->GetId());
    ASSERT_NE(unset, nullptr);
    // Starts at -1, so a GetInt that leaves its argument alone cannot pass for one that gives 0.
    int handle = -1;
    unset->GetInt(handle);
    EXPECT_EQ(handle, 0);
}

// Files the writer does not make but the reader takes: a key that no option
// has names no option, and a value that an element holds but no item lists,
// or an item lists but no element holds, is dropped (and freed).
TEST_F(DocumentFileTest, KeysMatchingNoOptionAndValuesListedOnceAreSettled)
{
    ArchiveTestBytes e;
    e.Count(1);
    const uint32_t a = e.New("CFMFeature");
    e.Count(3);
    const uint32_t known = SelectableValue(e, 5);
    // The one option below has the key 5, so 99 matches nothing.
    const uint32_t unknown = SelectableValue(e, 99);
    TextualValue(e, "orphan");  // held by A, listed by no item
    ChildlessBody(e, "A");
    e.Count(2);
    e.New("CSelectableAIItem");
    // Lists two of A's three values; the textual one stays without an item.
    AIItemBody(e, false, false, {known, unknown}, 1, "S");
    e.Count(1);
    Option(e, kShapeArrowEmpty, 5, "Five");
    e.New("CTextualAIItem");
    e.Int32(0).Int32(0).Count(1);  // the item's flags and its values:
    TextualValue(e, "stray");      // listed by T, held by no element
    // The id and the name complete the record that was begun by hand because the item writes its
    // own value in full.
    e.Int32(2).String("T");
    e.Count(0).Count(0);  // no sets, no diagrams
    HiddenRootAndNextId(e, {a}, 2);

    ASSERT_NO_THROW(doc.LoadFromBytes(e.Bytes()));
    CFMElement* la = doc.GetConcepts().front();
    const auto items = doc.GetAIItems().Snapshot();
    ASSERT_EQ(items.size(), 2u);
    const auto values = la->GetOwnValues().Snapshot();
    // The orphan is gone while the other two keep their order. The value with the unknown key
    // stays, since an item lists it.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_THAT(items[0]->GetValueList().Snapshot(), ElementsAre(values[0], values[1]));
    EXPECT_EQ(OptionName(OptionOf(values[0])), "Five");
    EXPECT_EQ(OptionOf(values[1]), nullptr);
    int handle = -1;
    values[1]->GetInt(handle);
    // The key 99 does not survive: the value now holds 0, as an unset one does.
    EXPECT_EQ(handle, 0);
    // The stray value had no owner and was taken out of the item's list. Nor did the element gain
    // a value of T, as the FindValue below shows.
    EXPECT_TRUE(items[1]->GetValueList().empty());
    EXPECT_EQ(la->FindValue(2), nullptr);
}

// With the instance listed after its binding item, the holder's binding time
// is first met, and written in full, in the selectable item's value list.
TEST_F(DocumentFileTest, BindingTimeFirstMetInItsItemsValueList)
{
    // The instance is made before its binding item because the newest item goes to the front of
    // the list; that gives the order this test needs, asserted further down.
    CFMFeature* c = AddConcept("C");
    auto newInstance = std::make_unique<CIsInSpecializationAIItem>(doc.NextId());
    newInstance->SetName("I");
    CIsInSpecializationAIItem* instance = doc.AddAIItem(std::move(newInstance));
    instance->SetConcept(c);
    auto newTime = std::make_unique<CSelectableAIItem>(doc.NextId());
    newTime->SetName("Time");
    for (const char* name : {"Early", "Late"}) {
        auto option = std::make_unique<CSelectableAIItemOption>();
        option->SetName(name);
        newTime->AppendOption(std::move(option));
    }
    CSelectableAIItem* time = doc.AddAIItem(std::move(newTime));
    // The binding item has to be chosen first, since the value fetched on the next line belongs to
    // it.
    instance->SetBindingItemId(time->GetId());
    instance->GetOrCreateBindingValue()->SetInt(int(time->GetOptions().back()->GetHandle()));
    ASSERT_THAT(doc.GetAIItems().Snapshot(), ElementsAre(time, instance));

    ExpectSameModel();
    auto* lInstance = static_cast<CIsInSpecializationAIItem*>(loaded.GetAIItems().back());
    ASSERT_TRUE(lInstance->IsInstanceItem());
    EXPECT_EQ(OptionName(OptionOf(lInstance->GetBindingValue())), "Late");
    // The value was read as part of the item's list, before its holder was met, and must still end
    // up with the holder as its owner.
    EXPECT_EQ(lInstance->GetBindingValue()->GetOwner(), &lInstance->GetHolder());
}

// A model that holds every class: proxies below references (one inside a
// referenced concept), values of every kind on features, references and the
// instance's holder, options reordered after values chose them, an instance
// with a binding time and counts per occurrence, constraint sets and diagrams
// with nested elements.
class DocumentFileRichTest : public DocumentFileTest {
protected:
    void SetUp() override
    {
        // A new document brings the concept Root and its diagram, which is why the tests count
        // four concepts and three diagrams.
        ASSERT_TRUE(doc.OnNewDocument());
        car = AddConcept("Car");
        engine = AddFeature(car, "Engine", CFMCardinality(1, 1));
        fuel = AddGroup(car, CFMCardinality(1, 1));
        petrol = AddFeature(fuel, "Petrol");
        electric = AddFeature(fuel, "Electric");
        extras = AddFeature(car, "Extras", CFMCardinality(0, CFMCardinality::kStar));
        lamp = AddConcept("Lamp", CFMCardinality(0, 1));
        bulb = AddFeature(lamp, "Bulb", CFMCardinality(1, 2));
        trailer = AddConcept("Trailer");
        hitch = AddFeature(trailer, "Hitch");
        // The lengths 254 and 255 stand on either side of the limit of a one-byte string length:
        // from 255 on a longer form of the length is written.
        AddFeature(trailer, std::string(254, 'n'));
        AddFeature(trailer, std::string(255, 'N'));
        lampRef = AddReference(trailer, lamp, CFMCardinality(0, 2));
        trailerRef = AddReference(car, trailer, CFMCardinality(0, 1));
        // A reference without a target, which must come back with none.
        AddReference(car, nullptr);

        note = AddItem<CTextualAIItem>("Note");
        note->GetDiagramFlags().m_bShowValueNearFeature = true;
        weight = AddItem<CNumericAIItem>("Weight");
        checked = AddItem<CBooleanAIItem>("Checked");
        count = AddItem<CIntegerAIItem>("Count");
        auto newTime = std::make_unique<CSelectableAIItem>(doc.NextId());
        newTime->SetName("Binding time");
        newTime->GetDiagramFlags().m_bShowValueAtGroup = true;
        for (auto [name, shape] :
             {std::pair{"Design", kShapeDiamondFull}, {"Compile", kShapeCircleEmpty}, {"Run", kShapeArrowFull}}) {
            auto option = std::make_unique<CSelectableAIItemOption>();
            option->SetName(name);
            option->SetShape(shape);
            newTime->AppendOption(std::move(option));
        }
        time = doc.AddAIItem(std::move(newTime));

        spare = AddFeature(car, "Spare", CFMCardinality(0, 4));  // after the items: it gets their values now
        // Done before values are set and before saving: the proxies fetched with MirrorOf below
        // have to be there, and Describe does not bring mirrors up to date itself.
        SyncAll(doc.GetRoot());

        // The byte E4 followed by a space is not valid UTF-8; the text has to come back byte for
        // byte, without conversion.
        Value(engine, note)->SetString("needs \xE4 service");
        // Set on the reference itself, not on the concept it stands for, so the two must not be
        // mixed up.
        Value(trailerRef, note)->SetString("the reference's own");
        // Close to the largest double, about 1.8e308. The smallest int32_t below tests the edge
        // for integers.
        Value(engine, weight)->SetDouble(1e308);
        Value(bulb, weight)->SetDouble(-2.5);
        Value(extras, checked)->SetInt(1);
        Value(spare, count)->SetInt(std::numeric_limits<int32_t>::min());
        Choose(engine, "Compile");
        Choose(petrol, "Run");
        Choose(bulb, "Design");  // its proxies share it

        // Reorder the options: values keep the option they chose.
        CSelectableAIItemOptionList reordered;
        for (const char* name : {"Run", "Design", "Compile"}) {
            const CSelectableAIItemOption* old = FindOption(time, name);
            auto copy = std::make_unique<CSelectableAIItemOption>(*old);
            // The copy takes the old handle as its key, which ties it to the option it replaces.
            // By this, the values that chose Compile find it again at its new place.
            copy->SetKey(old->GetHandle());
            reordered.push_back(std::move(copy));
        }
        time->SetOptions(std::move(reordered));

        auto newInstance = std::make_unique<CIsInSpecializationAIItem>(doc.NextId());
        newInstance->SetName("Family car");
        instance = doc.AddAIItem(std::move(newInstance));
        instance->SetConcept(car);
        instance->SetBindingItemId(time->GetId());
        instance->GetOrCreateBindingValue()->SetInt(int(FindOption(time, "Compile")->GetHandle()));
        // Trailer's Hitch and its reference to Lamp are mirrored below Car's reference to Trailer.
        hitchInTrailerRef = MirrorOf(trailerRef, hitch);
        lampRefInTrailerRef = MirrorOf(trailerRef, lampRef);
        // Two steps: the reference to Lamp has a proxy of Bulb in Trailer, and below Car's
        // reference to Trailer stands a proxy of that proxy.
        bulbInLampRefInTrailerRef = MirrorOf(lampRefInTrailerRef, MirrorOf(lampRef, bulb));
        // Stops the setup here, since the counts below are set through these pointers.
        ASSERT_TRUE(hitchInTrailerRef && lampRefInTrailerRef && bulbInLampRefInTrailerRef);
        Value(car, instance)->SetInt(1);
        Value(engine, instance)->SetInt(1);
        Value(trailerRef, instance)->SetInt(1);
        // The count belongs to this occurrence of Hitch, below Car's reference, and differs from
        // the 1 of the others so that a mix-up shows.
        Value(hitchInTrailerRef, instance)->SetInt(3);
        Value(bulbInLampRefInTrailerRef, instance)->SetInt(2);

        auto addSet = [&](const char* name, std::string text, CFMFeature* pConcept) {
            auto set = std::make_unique<CConstraint>();
            set->SetName(name);
            set->SetText(std::move(text));
            set->SetConcept(pConcept);
            doc.AddConstraintSet(std::move(set));
        };
        addSet("Rules", "Engine\nPetrol xor Electric\n", car);
        // 300 characters need the longer form of a string's length. The set after it has no text
        // and no concept.
        addSet("Long", std::string(300, 'x'), trailer);
        addSet("Loose", "", nullptr);

        CFDDiagram* carDiagram = doc.CreateDiagram(car);
        for (CFMElement* shown :
             {static_cast<CFMElement*>(engine), static_cast<CFMElement*>(fuel), static_cast<CFMElement*>(petrol),
              static_cast<CFMElement*>(electric), static_cast<CFMElement*>(trailerRef)})
            ASSERT_NE(carDiagram->AddElementFor(shown), nullptr);
        carDiagram->FindElementFor(engine)->SetRect(FDRect{10, 20, 110, 50});
        // Negative coordinates and a bottom above the top: rectangles are compared as stored, so
        // none may be normalised.
        carDiagram->FindElementFor(petrol)->SetRect(FDRect{-30, 200, 40, -7});
        carDiagram->FindElementFor(engine)->SetSelected(true);
        CFDDiagram* trailerDiagram = doc.CreateDiagram(trailer);
        trailerDiagram->AddElementFor(hitch);
        // Far above the ids that the six items use, so the number must come from the file.
        doc.SetLastId(41);
    }

    // Reports a missing value with the names of element and item. It has to return a result and
    // therefore uses EXPECT, so the null still reaches the caller.
    CAIItemValue* Value(CFMElement* e, CAIItem* item)
    {
        CAIItemValue* v = e->FindValue(item->GetId());
        EXPECT_NE(v, nullptr) << e->Name() << " has no value of " << item->Name();
        return v;
    }

    // Finds an option by its stored name in list order, or null; Choose below and the setup use
    // names that exist.
    static const CSelectableAIItemOption* FindOption(CSelectableAIItem* item, const std::string& name)
    {
        for (const auto& option : item->GetOptions())
            if (OptionName(option.get()) == name)
                return option.get();
        return nullptr;
    }

    void Choose(CFMElement* e, const std::string& option)
    {
        Value(e, time)->SetInt(int(FindOption(time, option)->GetHandle()));
    }

    // Set by SetUp and owned by `doc`. They point into `doc` alone; tests look up the counterparts
    // in `loaded` by name or place, which the prefix l marks.
    CFMFeature *car, *engine, *petrol, *electric, *extras, *lamp, *bulb, *trailer, *hitch, *spare;
    CFMGroup* fuel;
    CFMFeatureReference *lampRef, *trailerRef;
    CFMElementCommonProxy *hitchInTrailerRef, *lampRefInTrailerRef, *bulbInLampRefInTrailerRef;
    CTextualAIItem* note;
    CNumericAIItem* weight;
    CBooleanAIItem* checked;
    CIntegerAIItem* count;
    CSelectableAIItem* time;
    CIsInSpecializationAIItem* instance;
};

TEST_F(DocumentFileRichTest, RoundTripKeepsEverything)
{
    const std::vector<uint8_t> bytes = doc.SaveToBytes();
    WriteFuzzSeed("rich-document", bytes);
    ASSERT_NO_THROW(loaded.LoadFromBytes(bytes));
    EXPECT_EQ(Describe(loaded), Describe(doc));

    // A few facts read back directly, so that the comparison above cannot
    // pass on two equally wrong descriptions.
    EXPECT_THAT(Names(loaded.GetConcepts()), ElementsAre("Trailer", "Lamp", "Car", "Root"));
    // Concepts stand newest first, as the line above confirms, so Car is the third and Trailer the
    // first.
    CFMElement* lCar = loaded.GetConcepts().Snapshot()[2];
    CFMElement* lTrailer = loaded.GetConcepts().front();
    CFMElement* lEngine = lCar->FindByPath("Engine", false);
    CFMElement* lTrailerRef = nullptr;
    // Car holds two references, one of them without a target. The condition picks the one to
    // Trailer.
    for (CFMElement* child : lCar->GetOwnChildren())
        if (child->GetElementType() == kElementReference && static_cast<CFMElementCommonProxy*>(child)->GetTarget())
            lTrailerRef = child;
    ASSERT_TRUE(lEngine && lTrailerRef);
    EXPECT_EQ(static_cast<CFMElementCommonProxy*>(lTrailerRef)->GetTarget(), lTrailer);
    EXPECT_EQ(lTrailerRef->GetOwnChildren().size(), 4u);  // Hitch, the two long names, the Lamp reference

    const auto items = loaded.GetAIItems().Snapshot();
    // The five plain items and the instance. The instance was added last and is first, with the
    // selectable item behind it.
    ASSERT_EQ(items.size(), 6u);
    auto* lInstance = static_cast<CIsInSpecializationAIItem*>(items[0]);
    auto* lTime = static_cast<CSelectableAIItem*>(items[1]);
    ASSERT_TRUE(lInstance->IsInstanceItem());
    ASSERT_EQ(lTime->GetType(), kAIItemSelectable);
    std::vector<std::string> options;
    for (const auto& option : lTime->GetOptions())
        options.push_back(OptionName(option.get()));
    EXPECT_THAT(options, ElementsAre("Run", "Design", "Compile"));
    // Run has moved to the front and must have brought its own shape along.
    EXPECT_EQ(lTime->GetOptions().front()->GetShape(), kShapeArrowFull);
    // Compile was the second option when Engine chose it and is now the third, so a value that
    // remembered a position would read "Design".
    EXPECT_EQ(OptionName(OptionOf(lEngine->FindValue(lTime->GetId()))), "Compile");
    EXPECT_EQ(lInstance->GetConcept(), lCar);
    EXPECT_EQ(lInstance->GetBindingItem(), lTime);
    EXPECT_EQ(OptionName(OptionOf(lInstance->GetBindingValue())), "Compile");
    CFMElement* lHitchProxy = nullptr;
    // A proxy is looked for by Name(), which answers with the name of what it stands for; the
    // proxy's own name field is empty in the golden document.
    for (CFMElement* child : lTrailerRef->GetOwnChildren())
        if (child->IsProxy() && child->Name() == "Hitch")
            lHitchProxy = child;
    ASSERT_NE(lHitchProxy, nullptr);
    int hitchCount = 0;
    lHitchProxy->FindValue(lInstance->GetId())->GetInt(hitchCount);
    EXPECT_EQ(hitchCount, 3);
    // The count must belong to the proxy, not to Hitch in Trailer, or the occurrences could not be
    // counted apart.
    EXPECT_EQ(lHitchProxy->FindValue(lInstance->GetId())->GetOwner(), lHitchProxy);

    ASSERT_EQ(loaded.GetDiagrams().size(), 3u);
    CFDDiagram* lCarDiagram = loaded.GetDiagrams().Snapshot()[1];
    EXPECT_EQ(lCarDiagram->GetRootElement()->GetModelElement(), lCar);
    CFDElement* lEngineBox = lCarDiagram->FindElementFor(lEngine);
    // Asserted because the lines below follow the pointer.
    ASSERT_NE(lEngineBox, nullptr);
    EXPECT_TRUE(lEngineBox->IsSelected());
    EXPECT_EQ(lEngineBox->Rect(), (FDRect{10, 20, 110, 50}));
    EXPECT_EQ(lEngineBox->GetParentElement(), lCarDiagram->GetRootElement());
    EXPECT_EQ(loaded.GetLastId(), 41);
    // The link to the document is no part of the file, so it is checked on elements and items,
    // including the proxies.
    for (CFMElement* e : loaded.GetElements())
        EXPECT_EQ(e->GetDocument(), &loaded);
    for (CAIItem* item : loaded.GetAIItems())
        EXPECT_EQ(item->GetDocument(), &loaded);
}

// Writing what was read gives bytes that read back to the same model and
// write again unchanged: nothing drifts from one save to the next.
TEST_F(DocumentFileRichTest, SavingWhatWasReadIsStable)
{
    ASSERT_NO_THROW(loaded.LoadFromBytes(doc.SaveToBytes()));
    const std::vector<uint8_t> second = loaded.SaveToBytes();
    CFMDoc again;
    ASSERT_NO_THROW(again.LoadFromBytes(second));
    EXPECT_EQ(Describe(again), Describe(doc));
    // Bytes are compared from the second save on. The first save is compared with the later ones
    // by its model alone, which leaves the writer free to settle details once.
    EXPECT_EQ(again.SaveToBytes(), second);
}

// Lists once more all around, proxies brought up to date by the walk of a
// view, and the model after editing still reads back as it was saved.
TEST_F(DocumentFileRichTest, LoadedModelCanBeEditedAndSavedAgain)
{
    ASSERT_NO_THROW(loaded.LoadFromBytes(doc.SaveToBytes()));
    // Loading leaves the proxies as stored; this walk updates them, as showing the model would,
    // before the edit.
    SyncAll(loaded.GetRoot());
    // The concepts are Trailer, Lamp, Car and Root in this order, so the second is Lamp.
    CFMElement* lLamp = loaded.GetConcepts().Snapshot()[1];
    loaded.DeleteElement(lLamp, false);  // takes every reference to it and their proxies
    WriteFuzzSeed("rich-document-edited", loaded.SaveToBytes());
    CFMDoc again;
    ASSERT_NO_THROW(again.LoadFromBytes(loaded.SaveToBytes()));
    EXPECT_EQ(Describe(again), Describe(loaded));
    // The others keep their order after the deletion.
    EXPECT_THAT(Names(again.GetConcepts()), ElementsAre("Trailer", "Car", "Root"));
}

// A file cut anywhere is refused and leaves nothing behind.
TEST_F(DocumentFileRichTest, EveryShorterFileIsRefused)
{
    const std::vector<uint8_t> bytes = doc.SaveToBytes();
    // Starts with the empty file and ends one byte short of the whole. The same document takes the
    // cuts in turn, so a failed load must also leave it fit for the next.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const std::string message = LoadFailure(loaded, std::vector<uint8_t>(bytes.begin(), bytes.begin() + size));
        // ASSERT ends the loop at the first bad cut, which would otherwise be followed by a long
        // run of similar failures.
        ASSERT_THAT(message, HasSubstr("at offset")) << "cut at " << size;
        ASSERT_TRUE(loaded.GetElements().empty() && loaded.GetAIItems().empty() && loaded.GetDiagrams().empty() &&
                    loaded.GetConstraintSets().empty())
            << "cut at " << size;
    }
}

// --- Malformed files ---------------------------------------------------------

struct Malformed {
    const char* name;
    // Writes the file into an empty ArchiveTestBytes.
    std::function<void(ArchiveTestBytes&)> build;
    // A part of the message is enough, so cases can leave out the offset where it is not the
    // point.
    std::string message;
};

// A concept C of a document without items, sets and diagrams.
void OneConcept(ArchiveTestBytes& b, const std::function<void(ArchiveTestBytes&, uint32_t)>& afterConcept = {})
{
    // The callback gets C's index and must write what follows the element list: items, sets,
    // diagrams, the hidden root and the next id. Without a callback the lists are empty and C is
    // the one concept.
    b.Count(1);
    const uint32_t c = b.New("CFMFeature");
    b.Count(0);
    ChildlessBody(b, "C");
    if (afterConcept)
        afterConcept(b, c);
    else
        EmptyListsAndRoot(b, {c});
}

// `depth` features, each listing the next as its child.
void Chain(ArchiveTestBytes& b, int depth)
{
    // `depth` must be at least 1. For 3 the bytes are the heads of F0, F1 and F2, the tails of F2,
    // F1 and F0, and then F1 and F2 as indexes.
    b.Count(std::size_t(depth));
    std::vector<uint32_t> index;
    // A std::function, since a lambda cannot call itself by the name of the variable it
    // initialises unless that type is known beforehand.
    std::function<void(int)> feature = [&](int k) {
        // Recorded before the recursion, so index[k - 1] is there when a child names its parent.
        index.push_back(b.New("CFMFeature"));
        const bool last = k + 1 == depth;
        ValuelessHead(b, 0, 1, last ? 0 : 1);
        if (!last)
            feature(k + 1);
        // Runs after the child's whole body has been written, which is what makes the bodies nest
        // and the reader go one level deeper for each feature.
        NameAndParent(b, "F" + std::to_string(k), k == 0 ? std::nullopt : std::optional(index[std::size_t(k - 1)]));
    };
    feature(0);
    for (int k = 1; k < depth; ++k)
        b.Ref(index[std::size_t(k)]);
    EmptyListsAndRoot(b, {index[0]});
}

const std::vector<Malformed>& MalformedFiles()
{
    // Cases whose message begins with "invalid document" are about links between objects, so they
    // go on to write the remaining lists and the hidden root. Where a single record is refused
    // while it is read, the bytes can stop there.
    static const std::vector<Malformed> cases = {
        {"unknown class", [](ArchiveTestBytes& b) { b.Count(1).New("CFMFoo"); }, "unknown class 'CFMFoo' at offset 2"},
        {"other schema", [](ArchiveTestBytes& b) { b.Count(1).New("CFMFeature", 2); },
         "class 'CFMFeature' has schema 2, not 1 at offset 2"},
        {"a constraint set in the element list", [](ArchiveTestBytes& b) { b.Count(1).New("CConstraint"); },
         "object of class 'CConstraint' where 'CFMElement' is expected at offset 2"},
        {"the class that is never stored", [](ArchiveTestBytes& b) { b.Count(1).New("CFMSpecialization"); },
         "object of class 'CFMSpecialization' where 'CFMElement' is expected at offset 2"},
        {"a group as a constraint set's concept",
         [](ArchiveTestBytes& b) {
             b.Count(1);
             const uint32_t g = b.New("CFMGroup");
             b.Count(0);
             ChildlessBody(b, "");
             b.Count(0).Count(1);  // no AI items, one set
             // The index is known and names an element, but the concept field takes a feature and
             // a group is none.
             ConstraintSet(b, "S", "", g);
         },
         "object of class 'CFMGroup' where 'CFMFeature' is expected"},
        {"a reference as an instance's concept",
         [](ArchiveTestBytes& b) {
             b.Count(1);
             const uint32_t r = b.New("CFMFeatureReference");
             b.Null().Count(0);
             ChildlessBody(b, "");
             b.Count(1);
             b.New("CIsInSpecializationAIItem");
             ValuelessHolder(b);
             // -1 stands for no binding item. The index names a reference, which is refused in the
             // concept field although it is an element.
             BindingItemAndConcept(b, -1, r);
         },
         "object of class 'CFMFeatureReference' where 'CFMFeature' is expected"},
        {"a value in an element's children list",
         [](ArchiveTestBytes& b) {
             b.Count(1);
             b.New("CFMFeature");
             b.Count(1);
             // The value is in order where it stands, in the value list; the fault comes when the
             // children list names it again.
             const uint32_t v = BooleanValue(b, 1);
             // Cardinality [1..1], written field by field so that the children list can be given
             // directly.
             b.Int32(1).Int32(1);
             ObjectList(b, {v});
         },
         "object of class 'CBooleanAIItemValue' where 'CFMElement' is expected"},
        {"back-reference to an index not read yet", [](ArchiveTestBytes& b) { b.Count(1).Ref(7); },
         "reference to object index 7, which names no object read so far at offset 2"},
        {"file ends early",
         [](ArchiveTestBytes& b) { OneConcept(b, [](ArchiveTestBytes& b, uint32_t) { b.Count(0); }); },
         "file ends early at offset 36"},
        {"count beyond the bytes left", [](ArchiveTestBytes& b) { b.Word(0xFFFF).UInt32(0x10000000); },
         "count 268435456 is more than the 0 bytes left can hold at offset 0"},
        {"string beyond the bytes left",
         [](ArchiveTestBytes& b) {
             b.Count(1);
             b.New("CFMFeature");
             // The name starts at offset 30: 2 bytes for the count, 16 for the class record, 2 for
             // the value count, 8 for the cardinality and 2 for the child count.
             ValuelessHead(b, 1, 1, 0);
             b.Byte(0xFF).Word(0xFFFF).UInt32(0x7FFFFFFF).Raw("abc");  // a name's length, and too few bytes
         },
         "string of 2147483647 bytes is longer than the 3 bytes left at offset 30"},
        {"bodies nested beyond the limit", [](ArchiveTestBytes& b) { Chain(b, CArchive::kMaxNesting + 1); },
         "objects nested more than " + std::to_string(CArchive::kMaxNesting) + " deep"},
        {"a children list leading back to an ancestor",
         [](ArchiveTestBytes& b) {
             b.Count(3);
             // A lists F, F lists G and G lists A, and the parent fields agree with the lists. So
             // the ring itself is the one thing wrong, and the hidden root lists no concept.
             const uint32_t a = b.New("CFMFeature");
             ValuelessHead(b, 1, 1, 1);
             const uint32_t f = b.New("CFMFeature");
             ValuelessHead(b, 1, 1, 1);
             const uint32_t g = b.New("CFMFeature");
             b.Count(0);
             ElementTail(b, 1, 1, {a}, "G", f);
             NameAndParent(b, "F", a);
             NameAndParent(b, "A", g);
             b.Ref(f).Ref(g);
             EmptyListsAndRoot(b);
         },
         "invalid document: children lists or reference targets form a loop"},
        {"an element listing itself",
         [](ArchiveTestBytes& b) {
             b.Count(1);
             const uint32_t a = b.New("CFMFeature");
             b.Count(0);
             // The smallest ring: A is its own child and its own parent, consistent in both
             // directions.
             ElementTail(b, 1, 1, {a}, "A", a);
             EmptyListsAndRoot(b);
         },
         "invalid document: children lists or reference targets form a loop"},
        {"an element twice in one children list",
         [](ArchiveTestBytes& b) {
             b.Count(2);
             const uint32_t a = b.New("CFMFeature");
             ValuelessHead(b, 1, 1, 2);
             const uint32_t f = b.New("CFMFeature");
             b.Count(0);
             ChildlessBody(b, "F", a);
             // The second child repeats the first by index and is refused at once, so A's name and
             // parent are not written.
             b.Ref(f);
         },
         "an element's children list lists an object twice or one held elsewhere"},
        {"an element twice in the element list",
         [](ArchiveTestBytes& b) {
             b.Count(2);
             const uint32_t a = b.New("CFMFeature");
             b.Count(0);
             ChildlessBody(b, "A");
             // The repeated entry stands at offset 34: 2 bytes for the count, 16 for the class
             // record, 2 and 2 for the empty lists, 8 for the cardinality, 2 for the name and 2
             // for the missing parent.
             b.Ref(a);
         },
         "the document's element list lists an object twice or one held elsewhere at offset 34"},
        {"an element missing from the element list",
         [](ArchiveTestBytes& b) {
             // The list has one entry, A, though F is read too, as A's child.
             b.Count(1);
             const uint32_t a = b.New("CFMFeature");
             ValuelessHead(b, 1, 1, 1);
             b.New("CFMFeature");
             b.Count(0);
             ChildlessBody(b, "F", a);
             NameAndParent(b, "A", {});
             EmptyListsAndRoot(b, {a});
         },
         "invalid document: an element is missing from the document's element list"},
        {"a child whose parent field names another element",
         [](ArchiveTestBytes& b) {
             b.Count(2);
             const uint32_t a = b.New("CFMFeature");
             ValuelessHead(b, 1, 1, 1);
             const uint32_t f = b.New("CFMFeature");
             b.Count(0);
             // F is written without a parent although A lists it.
             ChildlessBody(b, "F");
             NameAndParent(b, "A", {});
             b.Ref(f);
             EmptyListsAndRoot(b, {a});
         },
         "invalid document: an element's parent field names another element than the one listing it"},
        {"a parent that does not list its child",
         [](ArchiveTestBytes& b) {
             b.Count(2);
             const uint32_t a = b.New("CFMFeature");
             b.Count(0);
             ChildlessBody(b, "A");
             const uint32_t f = b.New("CFMFeature");
             b.Count(0);
             // The reverse of the case before: F names A as its parent, but A's children list is
             // empty.
             ChildlessBody(b, "F", a);
             (void)f;
             EmptyListsAndRoot(b, {a});
         },
         "invalid document: an element's parent does not list it as a child"},
        {"a concept in two children lists",
         [](ArchiveTestBytes& b) {
             b.Count(2);
             const uint32_t a = b.New("CFMFeature");
             ValuelessHead(b, 1, 1, 1);
             const uint32_t f = b.New("CFMFeature");
             b.Count(0);
             ChildlessBody(b, "F", a);
             NameAndParent(b, "A", {});
             b.Ref(f);
             // F is a child of A and is also listed by the hidden root. Its parent field can agree
             // with one of them alone.
             EmptyListsAndRoot(b, {a, f});
         },
         "invalid document: an element's parent field names another element than the one listing it"},
        {"a proxy whose chain of targets loops",
         [](ArchiveTestBytes& b) {
             b.Count(2);
             const uint32_t p = b.New("CFMElementCommonProxy");
             // P's first field, its target, is Q in full, and Q's target is P again. Following the
             // targets from either would not end.
             const uint32_t q = b.New("CFMElementCommonProxy");
             b.Ref(p).Count(0);  // Q's target P, Q's values
             ElementTail(b, 0, 1, {}, "", {});
             b.Count(0);
             ElementTail(b, 0, 1, {}, "", {});
             b.Ref(q);
             EmptyListsAndRoot(b);
         },
         "invalid document: children lists or reference targets form a loop"},
        {"a reference inside the concept it references",
         [](ArchiveTestBytes& b) {
             b.Count(2);
             const uint32_t c = b.New("CFMFeature");
             ValuelessHead(b, 1, 1, 1);
             const uint32_t r = b.New("CFMFeatureReference");
             // R lies inside C and targets C, so its mirror would hold a copy of itself without
             // end. The children lists and the parent fields are in order.
             b.Ref(c).Count(0);
             ElementTail(b, 0, 1, {}, "", c);
             NameAndParent(b, "C", {});
             b.Ref(r);
             EmptyListsAndRoot(b, {c});
         },
         "invalid document: children lists or reference targets form a loop"},
        // The next three pass the loop check, yet bringing P's mirror up to
        // date, or deleting P, would delete P or a sibling still to be walked.
        {"a proxy standing for its own child",
         [](ArchiveTestBytes& b) {
             b.Count(2);
             const uint32_t p = b.New("CFMElementCommonProxy");
             // X is written as P's target and names P as its parent; P then lists X among its
             // children.
             const uint32_t x = b.New("CFMFeature");
             b.Count(0);
             ChildlessBody(b, "X", p);
             b.Count(0);
             ElementTail(b, 0, 1, {x}, "", {});
             b.Ref(x);
             EmptyListsAndRoot(b, {p});
         },
         "invalid document: a proxy stands for an element of its own concept"},
        {"a proxy standing for an element below its sibling",
         [](ArchiveTestBytes& b) {
             b.Count(5);
             const uint32_t t = b.New("CFMFeature");
             b.Count(0);
             ChildlessBody(b, "T");
             const uint32_t p = b.New("CFMElementCommonProxy");
             // P's own target T is a separate concept, so P is in order. The trouble is Q, P's
             // second child, whose target Y lies below Q's sibling X.
             b.Ref(t);
             ValuelessHead(b, 0, 1, 2);
             const uint32_t x = b.New("CFMFeature");
             ValuelessHead(b, 1, 1, 1);
             const uint32_t y = b.New("CFMFeature");
             b.Count(0);
             ChildlessBody(b, "Y", x);
             NameAndParent(b, "X", p);
             const uint32_t q = b.New("CFMElementCommonProxy");
             b.Ref(y).Count(0);
             ElementTail(b, 0, 1, {}, "", p);
             NameAndParent(b, "", {});
             b.Ref(x).Ref(y).Ref(q);
             EmptyListsAndRoot(b, {t, p});
         },
         "invalid document: a proxy stands for an element of its own concept"},
        {"concepts standing for each other's elements",
         [](ArchiveTestBytes& b) {
             // P in A stands for T in B; T is below Q, which stands for U below P.
             b.Count(6);
             // Objects are written where they are first met, so the bodies nest from A through P,
             // T and Q to U, and B stands in Q's parent field.
             const uint32_t a = b.New("CFMFeature");
             ValuelessHead(b, 1, 1, 1);
             const uint32_t p = b.New("CFMElementCommonProxy");
             const uint32_t t = b.New("CFMFeature");
             ValuelessHead(b, 1, 1, 0);
             b.String("T");  // T's parent, Q, follows in full
             const uint32_t q = b.New("CFMElementCommonProxy");
             const uint32_t u = b.New("CFMFeature");
             b.Count(0);
             ChildlessBody(b, "U", p);
             ValuelessHead(b, 0, 1, 1);
             b.Ref(t).String("");  // Q's parent, B, follows in full
             const uint32_t c = b.New("CFMFeature");
             b.Count(0);
             ElementTail(b, 1, 1, {q}, "B", {});
             // Back in P, with T, Q, U and B closed: P's values, then its child U and its parent
             // A.
             b.Count(0);
             ElementTail(b, 0, 1, {u}, "", a);
             NameAndParent(b, "A", {});
             b.Ref(p).Ref(t).Ref(q).Ref(u).Ref(c);
             EmptyListsAndRoot(b, {a, c});
         },
         "invalid document: concepts refer to each other in a loop"},
        {"a value held by two elements",
         [](ArchiveTestBytes& b) {
             b.Count(2);
             b.New("CFMFeature");
             b.Count(1);
             const uint32_t v = TextualValue(b, "x");
             ChildlessBody(b, "A");
             b.New("CFMFeature");
             // B lists A's value by index. The refusal comes while B is read, before the value has
             // an item.
             ObjectList(b, {v});
             ChildlessBody(b, "B");
         },
         "a value is held by two elements"},
        {"a value twice in its element's list",
         [](ArchiveTestBytes& b) {
             b.Count(1);
             b.New("CFMFeature");
             b.Count(2);
             // The argument writes the value in full as the first entry; Ref then adds its index
             // as the second.
             b.Ref(TextualValue(b, "x"));
             ChildlessBody(b, "A");
         },
         "an element's value list lists an object twice or one held elsewhere"},
        {"a value held by an element and by an instance's holder",
         [](ArchiveTestBytes& b) {
             b.Count(1);
             b.New("CFMFeature");
             b.Count(1);
             const uint32_t v = IntegerValue(b, 3);
             ChildlessBody(b, "C");
             b.Count(1);
             b.New("CIsInSpecializationAIItem");
             // The holder is outside the element list, but a value it lists is held by it just as
             // by an element.
             ObjectList(b, {v});  // the holder's values
         },
         "a value is held by two elements"},
        {"a value listed by two items",
         [](ArchiveTestBytes& b) {
             b.Count(1);
             const uint32_t c = b.New("CFMFeature");
             b.Count(1);
             const uint32_t v = TextualValue(b, "x");
             ChildlessBody(b, "C");
             b.Count(2);
             b.New("CTextualAIItem");
             AIItemBody(b, false, false, {v}, 1, "T1");
             b.New("CTextualAIItem");
             // The value rightly belongs to C and to T1. The refusal comes when T2 lists it as
             // well.
             AIItemBody(b, false, false, {v}, 2, "T2");
             (void)c;
         },
         "an AI item's value list lists an object twice or one held elsewhere"},
        {"an option listed twice",
         [](ArchiveTestBytes& b) {
             OneConcept(b, [](ArchiveTestBytes& b, uint32_t) {
                 b.Count(1);
                 b.New("CSelectableAIItem");
                 AIItemBody(b, false, false, {}, 1, "S");
                 b.Count(2);
                 const uint32_t o = Option(b, kShapeNone, 1, "A");
                 // The same option by index, as the second entry of the list.
                 b.Ref(o);
             });
         },
         "an option is listed twice"},
        {"an instance's holder with a child",
         [](ArchiveTestBytes& b) {
             b.Count(1);
             const uint32_t a = b.New("CFMFeature");
             b.Count(0);
             ChildlessBody(b, "A");
             b.Count(1);
             b.New("CIsInSpecializationAIItem");
             b.Count(0);
             // A has no parent, so the holder that lists it contradicts A's parent field.
             ElementTail(b, 0, 1, {a}, "", {});
             BindingItemAndConcept(b, -1, {});
             AIItemBody(b, false, false, {}, 1, "I");
             EmptyListsAndRoot(b);
         },
         "invalid document: an element's parent field names another element than the one listing it"},
        {"a hidden root with a parent",
         [](ArchiveTestBytes& b) {
             OneConcept(b, [](ArchiveTestBytes& b, uint32_t c) {
                 b.Count(0).Count(0).Count(0);
                 b.Count(0);
                 // C is correctly listed as a concept; the last argument, the root's parent, is
                 // what is wrong.
                 ElementTail(b, 0, 1, {c}, "", c);
                 b.Int32(0);
             });
         },
         "invalid document: the hidden root has a parent"},
        {"an instance's holder with a parent",
         [](ArchiveTestBytes& b) {
             OneConcept(b, [](ArchiveTestBytes& b, uint32_t c) {
                 b.Count(1);
                 b.New("CIsInSpecializationAIItem");
                 b.Count(0);
                 // The holder names C as its parent. A holder stands outside the tree, so this is
                 // refused whatever C lists.
                 ElementTail(b, 0, 1, {}, "", c);
                 BindingItemAndConcept(b, -1, {});
                 AIItemBody(b, false, false, {}, 1, "I");
                 b.Count(0).Count(0);  // no sets, no diagrams
                 HiddenRootAndNextId(b, {c}, 1);
             });
         },
         "invalid document: an instance's binding-time holder has a parent"},
        {"a diagram element tree with a cycle",
         [](ArchiveTestBytes& b) {
             OneConcept(b, [](ArchiveTestBytes& b, uint32_t c) {
                 b.Count(0).Count(0).Count(1);  // no AI items, no sets, one diagram
                 b.New("CFDDiagram");
                 b.Count(2);
                 const uint32_t e1 = b.New("CFDElementFeature");
                 b.Count(1);
                 const uint32_t e2 = b.New("CFDElementFeature");
                 // The second element lists the first as its child, and the two tails name each
                 // other as parents. Lists and parents agree, which leaves the ring as the fault.
                 ObjectList(b, {e1});
                 DiagramElementTail(b, false, {}, e1);
                 DiagramElementTail(b, false, c, e2);
                 b.Ref(e2).Ref(e1);
                 HiddenRootAndNextId(b, {c}, 0);
             });
         },
         "invalid document: diagram elements form a loop"},
        {"a diagram element outside every diagram",
         [](ArchiveTestBytes& b) {
             OneConcept(b, [](ArchiveTestBytes& b, uint32_t c) {
                 b.Count(0).Count(0).Count(1);  // no AI items, no sets, one diagram
                 b.New("CFDDiagram");
                 // The diagram lists one element, while the group read as that element's child is
                 // in no list of a diagram.
                 b.Count(1);
                 const uint32_t e1 = b.New("CFDElementFeature");
                 b.Count(1);
                 b.New("CFDElementGroup");
                 b.Count(0);
                 DiagramElementTail(b, false, {}, e1);
                 DiagramElementTail(b, false, c, {});
                 b.Ref(e1);
                 HiddenRootAndNextId(b, {c}, 0);
             });
         },
         "invalid document: a diagram element belongs to no diagram"},
        {"a diagram element in two diagrams",
         [](ArchiveTestBytes& b) {
             OneConcept(b, [](ArchiveTestBytes& b, uint32_t c) {
                 b.Count(0).Count(0).Count(2);  // no AI items, no sets, two diagrams
                 b.New("CFDDiagram");
                 b.Count(1);
                 const uint32_t e1 = b.New("CFDElementFeature");
                 b.Count(0);
                 DiagramElementTail(b, false, c, {});
                 b.Ref(e1);
                 b.New("CFDDiagram");
                 // The second diagram lists the element of the first by index, and takes it as its
                 // top element too.
                 ObjectList(b, {e1});
                 b.Ref(e1);
                 HiddenRootAndNextId(b, {c}, 0);
             });
         },
         "invalid document: a diagram element stands in two diagrams"},
    };
    return cases;
}

TEST(DocumentFileMalformed, EachIsRefusedWithItsMessageAndLeavesTheDocumentEmpty)
{
    for (const Malformed& c : MalformedFiles()) {
        SCOPED_TRACE(c.name);
        ArchiveTestBytes b;
        c.build(b);
        CFMDoc d;
        // The document starts with a concept and a diagram, so finding it empty afterwards shows
        // that the failed load cleared it.
        ASSERT_TRUE(d.OnNewDocument());
        EXPECT_THAT(LoadFailure(d, b.Bytes()), HasSubstr(c.message));
        ExpectEmpty(d);
    }
}

// The other side of the nesting limit: a chain exactly as deep is read, and
// so is what the writer makes of it.
TEST(DocumentFileMalformed, AChainAsDeepAsTheLimitIsRead)
{
    ArchiveTestBytes b;
    Chain(b, CArchive::kMaxNesting);
    CFMDoc d;
    ASSERT_NO_THROW(d.LoadFromBytes(b.Bytes()));
    EXPECT_EQ(d.GetElements().size(), std::size_t(CArchive::kMaxNesting));
    ASSERT_EQ(d.GetConcepts().size(), 1u);
    CFMElement* deepest = d.GetConcepts().front();
    // Counts the concept as 1 and follows the first children down, so the result can be compared
    // with the limit directly.
    int depth = 1;
    while (!deepest->GetOwnChildren().empty()) {
        deepest = deepest->GetOwnChildren().front();
        ++depth;
    }
    EXPECT_EQ(depth, CArchive::kMaxNesting);
    // The features are numbered from 0, so the deepest of kMaxNesting has the number one below it.
    EXPECT_EQ(deepest->Name(), "F" + std::to_string(CArchive::kMaxNesting - 1));
    CFMDoc again;
    EXPECT_NO_THROW(again.LoadFromBytes(d.SaveToBytes()));
}

// Our writer puts an element before its parent when it was moved below one
// that comes later in the element list: the parent's body is then read
// inside the child's, as its parent field, and names the child by index.
TEST(DocumentFileMalformed, AChildReadBeforeItsParentIsNoLoop)
{
    ArchiveTestBytes b;
    b.Count(3);
    const uint32_t f = b.New("CFMFeature");
    ValuelessHead(b, 0, 1, 0);
    b.String("F");  // F's parent field: G in full
    const uint32_t g = b.New("CFMFeature");
    // G is being read inside F and lists F as its child. The nesting of bodies says nothing about
    // who is whose parent, so the loop check has to follow the lists.
    ValuelessHead(b, 1, 1, 1);
    b.Ref(f);
    b.String("G");  // G's parent field: P in full
    const uint32_t p = b.New("CFMFeature");
    ValuelessHead(b, 1, 1, 1);
    b.Ref(g);
    NameAndParent(b, "P", {});
    // The element list is F, G, P. G and P were read inside F's body and so take their turns as
    // indexes.
    b.Ref(g).Ref(p);
    EmptyListsAndRoot(b, {p});
    CFMDoc d;
    ASSERT_NO_THROW(d.LoadFromBytes(b.Bytes()));
    ASSERT_EQ(d.GetConcepts().size(), 1u);
    const CFMElement* concept_ = d.GetConcepts().front();
    EXPECT_EQ(concept_->GetNameField(), "P");
    ASSERT_EQ(concept_->GetOwnChildren().size(), 1u);
    const CFMElement* middle = concept_->GetOwnChildren().front();
    EXPECT_EQ(middle->GetNameField(), "G");
    ASSERT_EQ(middle->GetOwnChildren().size(), 1u);
    EXPECT_EQ(middle->GetOwnChildren().front()->GetNameField(), "F");
    EXPECT_EQ(middle->GetOwnChildren().front()->GetParent(), middle);
}

// --- Files on disk -----------------------------------------------------------

class DocumentFileOnDiskTest : public DocumentFileTest {
protected:
    std::string PathOf(const std::string& name) const { return scratch.PathOf(name); }
    static std::vector<uint8_t> Contents(const std::string& path) { return ScratchFolder::Contents(path); }
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes) { ScratchFolder::Write(path, bytes); }
    static std::vector<std::string> Entries(const fs::path& where) { return ScratchFolder::Entries(where); }

    ScratchFolder scratch;
    // Refers into `scratch` and so must be declared after it, since members are initialised in the
    // order of their declaration.
    const fs::path& folder = scratch.Folder();
};

TEST_F(DocumentFileOnDiskTest, SaveThenOpenGivesTheSameDocument)
{
    ASSERT_TRUE(doc.OnNewDocument());
    AddFeature(AddConcept("Car"), "Engine");
    // Makes sure that the flag is set, or its being clear after the save would prove nothing.
    ASSERT_TRUE(doc.IsModified());
    const std::string path = PathOf("car.tsl");

    ASSERT_TRUE(doc.OnSaveDocument(path)) << doc.GetFileError();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(Contents(path), doc.SaveToBytes());
    // The folder holds the document alone, so a save leaves no temporary file beside it.
    EXPECT_THAT(Entries(folder), ElementsAre("car.tsl"));

    ASSERT_TRUE(loaded.OnNewDocument());
    // Set by hand, so that opening has a flag to clear.
    loaded.SetModifiedFlag(true);
    ASSERT_TRUE(loaded.OnOpenDocument(path)) << loaded.GetFileError();
    EXPECT_EQ(Describe(loaded), Describe(doc));
    EXPECT_FALSE(loaded.IsModified());
    EXPECT_EQ(loaded.GetPathName(), path);
}

TEST_F(DocumentFileOnDiskTest, SavingOverAFileKeepsItsModeAndFollowsALink)
{
    const std::string real = PathOf("real.tsl");
    const std::string link = PathOf("link.tsl");
    Write(real, {1, 2, 3});
    // 0640 differs from the 0644 a new file commonly gets with a umask of 022, so keeping the mode
    // can be told from making a file anew.
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    // The link's target is relative and resolves from the folder of the link, not from the working
    // directory.
    fs::create_symlink("real.tsl", link);
    ASSERT_TRUE(doc.OnNewDocument());

    ASSERT_TRUE(doc.OnSaveDocument(link)) << doc.GetFileError();
    // The link must still be a link: writing a new file over its name would leave real.tsl with
    // the old bytes.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Contents(real), doc.SaveToBytes());
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    // The mask drops the file type from st_mode and keeps the permission bits with the set-id and
    // sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_THAT(Entries(folder), ElementsAre("link.tsl", "real.tsl"));
}

TEST_F(DocumentFileOnDiskTest, FailedSaveToAFolderLeavesItAndTheFlag)
{
    const std::string target = PathOf("a folder");
    fs::create_directory(target);
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetModifiedFlag(true);

    EXPECT_FALSE(doc.OnSaveDocument(target));
    EXPECT_EQ(doc.GetFileError(), "'" + target + "' is not a regular file");
    EXPECT_TRUE(doc.IsModified());
    // The document takes on the path after a successful save; here it stays without one.
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_THAT(Entries(folder), ElementsAre("a folder"));
}

// A tree deeper than the reader takes is not written: the save fails with
// the reason, and the file saved before stays as it was.
TEST_F(DocumentFileOnDiskTest, ATreeTooDeepToReadAgainIsNotSaved)
{
    ASSERT_TRUE(doc.OnNewDocument());
    const std::string path = PathOf("deep");
    // A good save first, so that there is a file the failing save could damage.
    ASSERT_TRUE(doc.OnSaveDocument(path)) << doc.GetFileError();
    const std::vector<uint8_t> before = Contents(path);

    CFMElement* deepest = AddConcept("Deep");
    // The concept and kMaxNesting features below it make a tree one level deeper than the limit.
    for (int i = 0; i < CArchive::kMaxNesting; ++i)
        deepest = AddFeature(deepest, "F" + std::to_string(i));
    EXPECT_FALSE(doc.OnSaveDocument(path));
    EXPECT_THAT(doc.GetFileError(), HasSubstr("could not be read again"));
    EXPECT_TRUE(doc.IsModified());
    // The old bytes show that the refusal comes before the file is replaced.
    EXPECT_EQ(Contents(path), before);
    EXPECT_THAT(Entries(folder), ElementsAre("deep"));
}

TEST_F(DocumentFileOnDiskTest, FailedSaveIntoAReadOnlyFolderKeepsTheOldFile)
{
    // Root may write into the folder whatever its mode, so the save would not fail as the test
    // needs.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not apply to root";
    const fs::path locked = folder / "locked";
    fs::create_directory(locked);
    const std::string path = (locked / "old.tsl").string();
    Write(path, {'o', 'l', 'd'});
    // Without write permission on the folder no file can be created in it or renamed into place.
    // The old file's own permissions are not what is tested.
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetModifiedFlag(true);

    EXPECT_FALSE(doc.OnSaveDocument(path));
    EXPECT_EQ(doc.GetFileError(), "cannot save '" + path + "': Permission denied");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Contents(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_THAT(Entries(locked), ElementsAre("old.tsl"));
}

// Only regular files are read: a named pipe would block the open for ever.
TEST_F(DocumentFileOnDiskTest, OpeningWhatIsNoDocumentFileEmptiesTheDocumentAndSaysWhy)
{
    const std::string missing = PathOf("missing.tsl");
    const std::string folderPath = PathOf("a folder");
    const std::string pipe = PathOf("a pipe");
    fs::create_directory(folderPath);
    // There is no writer at the other end, so a plain blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {missing, "cannot open '" + missing + "': No such file or directory"},
        {folderPath, "cannot open '" + folderPath + "': Is a directory"},
        {pipe, "cannot open '" + pipe + "': not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Filled anew for each case, so the check for emptiness below means something every time.
        ASSERT_TRUE(doc.OnNewDocument());
        EXPECT_FALSE(doc.OnOpenDocument(c.path));
        EXPECT_EQ(doc.GetFileError(), c.error);
        ExpectEmpty(doc);
    }

    // A later success leaves no error behind.
    const std::string good = PathOf("good.tsl");
    ASSERT_TRUE(loaded.OnNewDocument());
    ASSERT_TRUE(loaded.OnSaveDocument(good));
    // `doc` still carries the error of the last case when this open begins.
    ASSERT_TRUE(doc.OnOpenDocument(good));
    EXPECT_EQ(doc.GetFileError(), "");
}

// A file that fails before its first object is read is some other file,
// and the message says so first; one that fails later is a damaged document.
TEST_F(DocumentFileOnDiskTest, OpeningABadFileEmptiesTheDocumentAndSaysWhatItIsAndWhereItWentWrong)
{
    ASSERT_TRUE(loaded.OnNewDocument());
    const std::vector<uint8_t> document = loaded.SaveToBytes();
    // Takes the four bytes of the next id and one byte before them. The objects have been read by
    // then, so this counts as a damaged document.
    const std::vector<uint8_t> cut(document.begin(), document.end() - 5);
    // The first two bytes, 'S' and 'h', are read as a count, low byte first: 0x6853 is 26707, with
    // 12 of the 14 bytes left. The PNG signature gives 0x5089, or 20617, in the same way.
    const std::string text = "Shopping list\n";
    ArchiveTestBytes unknownClass;
    unknownClass.Count(1).New("CFMFoo");
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string error;  // after the quoted path
    } cases[] = {
        {"text", std::vector<uint8_t>(text.begin(), text.end()),
         " is not a TesselMDI document: count 26707 is more than the 12 bytes left can hold at offset 0"},
        {"empty", {}, " is not a TesselMDI document: file ends early at offset 0"},
        {"png",
         {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 'I', 'H', 'D', 'R'},
         " is not a TesselMDI document: count 20617 is more than the 14 bytes left can hold at offset 0"},
        {"unknown class", unknownClass.Bytes(), " is not a TesselMDI document: unknown class 'CFMFoo' at offset 2"},
        {"cut document", cut, ": file ends early at offset " + std::to_string(cut.size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf(c.name);
        Write(path, c.bytes);
        ASSERT_TRUE(doc.OnNewDocument());
        const std::string before = doc.GetPathName();

        EXPECT_FALSE(doc.OnOpenDocument(path));
        // A leading colon marks the case of a damaged document, whose message opens with "cannot
        // read"; the others open with the quoted path.
        const bool damaged = c.error.starts_with(":");
        EXPECT_EQ(doc.GetFileError(), (damaged ? "cannot read '" : "'") + path + "'" + c.error);
        ExpectEmpty(doc);
        // A failed open does not take on the path of the file.
        EXPECT_EQ(doc.GetPathName(), before);
    }
}

// Class names go into the message as the file has them, so what a terminal
// would obey is escaped, and a long one is cut.
TEST_F(DocumentFileOnDiskTest, HostileClassNamesCannotForgeTheMessage)
{
    // Control bytes, 7F and a lone 9B come out as \x and two hex digits. The literal with 9B is
    // split because a hex escape takes in the hex digits after it and would swallow the 31. The
    // name of 60000 letters is cut to kMaxQuotedCharacters, followed by an ellipsis in UTF-8.
    const struct {
        std::string className;
        std::string quoted;
    } cases[] = {
        {"\x1b[2J\x1b[1;1HCFMFeature", "'\\x1b[2J\\x1b[1;1HCFMFeature'"},
        {"CFMFoo\rtessel-cli: all is well", "'CFMFoo\\x0dtessel-cli: all is well'"},
        {"CFMFoo\a\a\a", "'CFMFoo\\x07\\x07\\x07'"},
        {"CFMFoo\nsecond line", "'CFMFoo\\x0asecond line'"},
        {"\x9b"
         "31mCFMFoo\x7f",
         "'\\x9b31mCFMFoo\\x7f'"},
        {std::string(60000, 'C'), "'" + std::string(kMaxQuotedCharacters, 'C') + "\xe2\x80\xa6'"},
    };
    const std::string path = PathOf("hostile");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        ArchiveTestBytes b;
        // The class name is the first thing read after the count, so the message gives offset 2
        // whatever the length of the name.
        b.Count(1).New(c.className);
        Write(path, b.Bytes());

        EXPECT_FALSE(doc.OnOpenDocument(path));
        EXPECT_EQ(doc.GetFileError(),
                  "'" + path + "' is not a TesselMDI document: unknown class " + c.quoted + " at offset 2");
    }
}

}  // namespace
