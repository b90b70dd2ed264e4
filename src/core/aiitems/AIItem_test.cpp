#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/aiitems/AIItemEditor.h"
#include "core/aiitems/AIItemKinds.h"
#include "core/aiitems/AIItemValue.h"
#include "core/aiitems/AIItemValueBinding.h"
#include "core/aiitems/SelectableAIItem.h"
#include "core/document/FMDoc.h"
#include "core/instances/IsInSpecializationAIItem.h"
#include "core/model/FMFeature.h"
#include "core/model/FMFeatureReference.h"
#include "core/model/PropertyPageSink.h"
#include "core/testing/ModelTestFixture.h"

namespace {

// A plain function per kind, so that its address fits the pointer in the table below.
template <class Item>
std::unique_ptr<CAIItem> MakeItem()
{
    return std::make_unique<Item>();
}

struct Kind {
    const char* name;
    // Each call gives a fresh item that no document knows yet.
    std::unique_ptr<CAIItem> (*make)();
    const char* editor;              // the factory method its CreateEditor calls
    std::vector<std::string> pages;  // what its AddPropertyPages asks the sheet for
};

// The instance kind has no editor method of its own and expects the integer one. The order of the
// pages matters too, because "start page" refers to the page added just before it.
const Kind kKinds[] = {
    {"textual", MakeItem<CTextualAIItem>, "textual", {"general"}},
    {"numeric", MakeItem<CNumericAIItem>, "numeric", {"general"}},
    {"boolean", MakeItem<CBooleanAIItem>, "boolean", {"general"}},
    {"integer", MakeItem<CIntegerAIItem>, "integer", {"general"}},
    {"selectable", MakeItem<CSelectableAIItem>, "selectable", {"general", "selectable options", "start page"}},
    {"instance", MakeItem<CIsInSpecializationAIItem>, "integer", {"general", "binding time"}},
};

// Holds the binding so that a test can commit or cancel by hand. Destroying the editor does
// neither, as the binding's destructor is defaulted.
class RecordingEditor : public CAIItemEditor {
public:
    explicit RecordingEditor(CAIItemEditorFactory::Binding binding) : m_binding(std::move(binding)) {}
    CAIItemValueBinding& Binding() { return *m_binding; }

private:
    CAIItemEditorFactory::Binding m_binding;
};

class RecordingFactory : public CAIItemEditorFactory {
public:
    std::vector<std::string> calls;

    std::unique_ptr<CAIItemEditor> CreateTextualEditor(Binding b) override { return Make("textual", std::move(b)); }
    std::unique_ptr<CAIItemEditor> CreateNumericEditor(Binding b) override { return Make("numeric", std::move(b)); }
    std::unique_ptr<CAIItemEditor> CreateBooleanEditor(Binding b) override { return Make("boolean", std::move(b)); }
    std::unique_ptr<CAIItemEditor> CreateIntegerEditor(Binding b) override { return Make("integer", std::move(b)); }
    std::unique_ptr<CAIItemEditor> CreateSelectableEditor(Binding b) override
    {
        return Make("selectable", std::move(b));
    }

private:
    std::unique_ptr<CAIItemEditor> Make(const char* kind, Binding b)
    {
        // Logged before the binding is looked at, so even a call with a null binding would leave a
        // trace.
        calls.push_back(kind);
        return b ? std::make_unique<RecordingEditor>(std::move(b)) : nullptr;
    }
};

class RecordingSink : public CPropertyPageSink {
public:
    std::vector<std::string> pages;
    // Plain addresses, compared later with the CAIItem pointer; this needs a derived item and its
    // CAIItem part to share one address.
    std::vector<const void*> objects;

    void AddFeatureGeneralPage(CFMElement& e) override { Add("feature general", &e); }
    void AddGroupGeneralPage(CFMElement& e) override { Add("group general", &e); }
    void AddFeatureReferencePage(CFMFeatureReference& r) override { Add("reference", &r); }
    void AddConstraintSetPage(CConstraint& c) override { Add("constraint set", &c); }
    void AddAIItemGeneralPage(CAIItem& item) override { Add("general", &item); }
    void AddSelectableOptionsPage(CSelectableAIItem& item) override { Add("selectable options", &item); }
    void AddBindingTimePage(CIsInSpecializationAIItem& item) override { Add("binding time", &item); }
    // Adds no object, so the selectable kind ends with three entries in pages and two in objects.
    void MakeLastPageStartPage() override { pages.push_back("start page"); }

private:
    void Add(const char* page, const void* object)
    {
        pages.push_back(page);
        objects.push_back(object);
    }
};

// A new document (concept Root) with the features A and B below Root.
class AIItemTest : public ModelTest {
protected:
    // Leaves three registered elements, Root, A and B; the literal counts of 2 and 3 in the tests
    // build on this.
    void SetUp() override
    {
        ASSERT_TRUE(doc.OnNewDocument());
        root = doc.GetConcepts().front();
        a = AddFeature(root, "A");
        b = AddFeature(root, "B");
    }

    // What the AI items dialog does on OK.
    CAIItem* AddItem(std::unique_ptr<CAIItem> item)
    {
        // The id has to be set before the item is added, because adding it also gives the elements
        // their values, and these are looked up by item id.
        item->SetId(doc.NextId());
        return doc.AddAIItem(std::move(item));
    }

    // The values of `item` are exactly one per registered element, each owned by
    // its element and registered with both.
    void ExpectOneValuePerElement(CAIItem* item)
    {
        // The size rules out surplus values and the loop rules out missing ones. This fits only a
        // document without proxies, since a proxy shares its feature's ordinary value and the item
        // then has fewer values than there are elements.
        EXPECT_EQ(item->GetValueList().size(), doc.GetElements().size());
        for (CFMElement* e : doc.GetElements()) {
            CAIItemValue* v = e->FindValue(item->GetId());
            ASSERT_NE(v, nullptr) << e->Name();
            EXPECT_EQ(v->GetOwner(), e);
            EXPECT_EQ(v->GetItem(), item);
            EXPECT_TRUE(item->GetValueList().Contains(v));
            EXPECT_TRUE(e->GetValues().Contains(v));
        }
    }

    // The document owns these elements, so a pointer is good only until the test deletes its
    // element.
    CFMElement* root = nullptr;
    CFMFeature* a = nullptr;
    CFMFeature* b = nullptr;
};

TEST_F(AIItemTest, ANewItemHasNoIdNoNameAndNoDocument)
{
    for (const Kind& kind : kKinds) {
        std::unique_ptr<CAIItem> item = kind.make();
        // -1 marks an item that has not been numbered; AddItem replaces it with the document's
        // next id.
        EXPECT_EQ(item->GetId(), -1) << kind.name;
        EXPECT_EQ(item->Name(), "");
        EXPECT_EQ(item->GetDocument(), nullptr);
        EXPECT_FALSE(item->GetDiagramFlags().m_bShowValueNearFeature);
        EXPECT_FALSE(item->GetDiagramFlags().m_bShowValueAtGroup);
        EXPECT_TRUE(item->GetValueList().empty());
    }
}

TEST_F(AIItemTest, ValuesComeWithTheItemAndWithEveryLaterElement)
{
    // Each round removes its item again, yet the expected id keeps rising from 1 to 6: the id of a
    // removed item is not handed out again.
    int32_t expectedId = 1;
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        CAIItem* item = AddItem(kind.make());
        EXPECT_EQ(item->GetId(), expectedId++);  // ordinary and instance items share one sequence
        EXPECT_EQ(item->GetDocument(), &doc);
        EXPECT_EQ(doc.FindAIItemById(item->GetId()), item);
        ASSERT_EQ(doc.GetElements().size(), 3u);
        ExpectOneValuePerElement(item);

        // A fourth element, added when the item already exists, must get its value without any
        // call on the item.
        CFMFeature* later = AddFeature(a, "Later");
        ExpectOneValuePerElement(item);

        // Each kind leaves the document as it found it for the next one.
        doc.DeleteElement(later, false);
        // Copied while the item is still there, because the check after the removal needs the id
        // and must not read the item.
        const int32_t id = item->GetId();
        doc.RemoveAIItem(item);
        for (CFMElement* e : doc.GetElements())
            EXPECT_EQ(e->FindValue(id), nullptr);
    }
}

TEST_F(AIItemTest, CreateValueReturnsTheValueAnElementAlreadyHolds)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        CAIItem* item = AddItem(kind.make());
        // This value was made when the item was added, so CreateValue has to find it instead of
        // making another.
        CAIItemValue* held = a->FindValue(item->GetId());
        EXPECT_EQ(item->CreateValue(a), held);
        EXPECT_EQ(item->GetValueList().size(), 3u);
        // A null element is accepted and gives no value.
        EXPECT_EQ(item->CreateValue(nullptr), nullptr);
    }

    // The base class makes no values.
    CAIItem base(99);
    EXPECT_EQ(base.CreateValue(a), nullptr);
    // Returning null is not enough: nothing may have been registered with the element either.
    EXPECT_EQ(a->FindValue(99), nullptr);
}

TEST_F(AIItemTest, DeletingAnElementTakesItsValuesOutOfEveryItem)
{
    CAIItem* text = AddAIItem<CTextualAIItem>(doc);
    CAIItem* count = AddAIItem<CIsInSpecializationAIItem>(doc);
    CFMFeature* below = AddFeature(a, "Below");

    // Four elements with one value each per item go down to two, Root and B.
    doc.DeleteElement(a, false);  // deletes Below first

    for (CAIItem* item : {text, count}) {
        EXPECT_EQ(item->GetValueList().size(), 2u);
        for (CAIItemValue* v : item->GetValueList()) {
            // The pointers to the deleted features are only compared here, never followed.
            EXPECT_NE(v->GetOwner(), a);
            EXPECT_NE(v->GetOwner(), below);
            EXPECT_TRUE(doc.GetElements().Contains(v->GetOwner()));
        }
    }
}

// Outside a document: whichever of element, item and value goes first, the
// other two are left without a pointer to it.
TEST(AIItemValueLifetime, EachSideUnregistersFromTheOther)
{
    enum class First { Element, Item, Value };
    for (First first : {First::Element, First::Item, First::Value}) {
        SCOPED_TRACE(static_cast<int>(first));
        // Two elements and two items show that only the links of the destroyed object go. The ids
        // 7 and 8 differ so that each value can be looked up separately.
        auto element = std::make_unique<CFMFeature>("F");
        auto other = std::make_unique<CFMFeature>("G");
        auto item = std::make_unique<CNumericAIItem>(7);
        auto text = std::make_unique<CTextualAIItem>(8);
        CAIItemValue* value = item->CreateValue(element.get());
        CAIItemValue* kept = item->CreateValue(other.get());
        text->CreateValue(element.get());
        ASSERT_NE(value, nullptr);
        ASSERT_EQ(element->GetValues().size(), 2u);

        switch (first) {
        case First::Element:
            // The element takes both its values along, one out of each item, so the numeric item
            // keeps only the value of the other element.
            element.reset();
            EXPECT_EQ(item->GetValueList().size(), 1u);
            EXPECT_EQ(item->GetValueList().front(), kept);
            EXPECT_TRUE(text->GetValueList().empty());
            break;
        case First::Item:
            // The item takes its values out of both elements; the textual value with id 8 stays
            // where it is.
            item.reset();
            EXPECT_EQ(element->GetValues().size(), 1u);
            EXPECT_EQ(element->FindValue(7), nullptr);
            EXPECT_NE(element->FindValue(8), nullptr);
            EXPECT_TRUE(other->GetValues().empty());
            break;
        case First::Value:
            // Nothing is recording outside a document, so a plain delete is enough: the destructor
            // leaves both lists.
            delete value;
            EXPECT_EQ(element->FindValue(7), nullptr);
            EXPECT_EQ(item->GetValueList().size(), 1u);
            EXPECT_EQ(item->GetValueList().front(), kept);
            break;
        }
    }
}

// Ordinary values of a feature seen through a reference live on the feature
// itself; the reference holds values of its own.
TEST_F(AIItemTest, OrdinaryValuesOfProxiesAreSharedWithTheirFeature)
{
    CFMFeature* c = AddConcept("C");
    CFMFeature* x = AddFeature(c, "X");
    CFMFeatureReference* reference = AddReference(root, c);
    ASSERT_EQ(reference->GetChildren().size(), 1u);
    // The reference shows the content of C, so its one child is the proxy that stands for X.
    CFMElement* proxy = reference->GetChildren().front();

    CAIItem* item = AddAIItem<CTextualAIItem>(doc);
    CAIItemValue* ofX = x->FindValue(item->GetId());
    ASSERT_NE(ofX, nullptr);
    EXPECT_EQ(proxy->FindValue(item->GetId()), ofX);
    // Asking for a value through the proxy must lead to the one X holds, and the proxy's own list
    // stays empty.
    EXPECT_EQ(item->CreateValue(proxy), ofX);
    EXPECT_TRUE(proxy->GetOwnValues().empty());

    CAIItemValue* ofReference = reference->FindValue(item->GetId());
    ASSERT_NE(ofReference, nullptr);
    EXPECT_EQ(ofReference->GetOwner(), reference);
    // The reference is not a proxy in this respect: its value is separate from that of the concept
    // it refers to.
    EXPECT_NE(ofReference, c->FindValue(item->GetId()));

    // One value per element that holds one: the proxy holds none of its own.
    EXPECT_EQ(item->GetValueList().size(), doc.GetElements().size() - 1);
}

// A new item gives every element its value in the order of the document's
// list, newest first, so a proxy comes before the feature it stands for: the
// feature still ends with one value, and an item that has values already is
// not given a second one anywhere.
TEST_F(AIItemTest, NewItemsGiveOneValueWhateverTheOrderOfTheElements)
{
    CFMFeature* c = AddConcept("C");
    CFMFeature* x = AddFeature(c, "X");
    CFMFeatureReference* reference = AddReference(root, c);
    ASSERT_EQ(reference->GetChildren().size(), 1u);
    CFMElement* proxy = reference->GetChildren().front();
    const std::vector<CFMElement*> order = doc.GetElements().Snapshot();
    // Guards the premise of the test. If X came before its proxy, the rest would pass without
    // trying the harder order.
    ASSERT_LT(std::find(order.begin(), order.end(), proxy), std::find(order.begin(), order.end(), x));

    // Both items are added while the vector is built, so the document already holds the two of
    // them in the first round.
    for (CAIItem* item :
         std::vector<CAIItem*>{AddAIItem<CTextualAIItem>(doc), AddAIItem<CIsInSpecializationAIItem>(doc)}) {
        SCOPED_TRACE(item->Name());
        const bool bInstance = item->IsInstanceItem();
        CAIItemValue* ofX = x->FindValue(item->GetId());
        ASSERT_NE(ofX, nullptr);
        // Instance items do not share: the proxy has a value of its own there, apart from the one
        // of X.
        EXPECT_EQ(proxy->FindValue(item->GetId()) == ofX, !bInstance);
        const std::size_t values = item->GetValueList().size();
        // Root, A, B, C, X, the reference and the proxy make 7 elements, which gives 6 values for
        // the textual item and 7 for the instance item.
        EXPECT_EQ(values, doc.GetElements().size() - (bInstance ? 0 : 1));

        // A second pass over the same elements must find a value for each of them and add none.
        item->CreateValues(doc.GetElements().Snapshot());
        EXPECT_EQ(item->GetValueList().size(), values);
        EXPECT_EQ(x->FindValue(item->GetId()), ofX);
    }
}

TEST_F(AIItemTest, CreateEditorBindsTheHeldValueAndCallsTheKindsFactoryMethod)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        CAIItem* item = AddItem(kind.make());
        CAIItemValue* held = a->FindValue(item->GetId());
        // A new factory in every round, so that the list of calls holds just the one made for this
        // kind.
        RecordingFactory factory;
        std::unique_ptr<CAIItemEditor> editor = item->CreateEditor(factory, a);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(factory.calls, std::vector<std::string>{kind.editor});

        // The cast holds because RecordingFactory makes no other type of editor.
        CAIItemValueBinding& binding = static_cast<RecordingEditor&>(*editor).Binding();
        EXPECT_EQ(&binding.GetItem(), item);
        EXPECT_EQ(&binding.GetElement(), a);
        EXPECT_EQ(binding.GetValue(), held);
        // The value was there before the edit, and this mark is what makes Cancel below leave it
        // alone.
        EXPECT_FALSE(binding.CreatedValue());

        // Cancelling an edit of a value that was there keeps the value.
        binding.Cancel();
        EXPECT_EQ(a->FindValue(item->GetId()), held);
        EXPECT_EQ(item->GetValueList().size(), 3u);
    }
}

TEST_F(AIItemTest, AnEditorMakesAMissingValueAndCancellingDestroysItAgain)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        CAIItem* item = AddItem(kind.make());
        const int32_t id = item->GetId();
        // The destructor takes the value out of both lists, which gives an element without a value
        // although its item is in the document.
        delete a->FindValue(id);
        ASSERT_EQ(a->FindValue(id), nullptr);

        RecordingFactory factory;
        auto cancelled = item->CreateEditor(factory, a);
        ASSERT_NE(cancelled, nullptr);
        CAIItemValueBinding& first = static_cast<RecordingEditor&>(*cancelled).Binding();
        ASSERT_NE(first.GetValue(), nullptr);
        EXPECT_TRUE(first.CreatedValue());
        // The new value is registered as soon as the editor exists, before anything is committed,
        // so the item is back at 3 values.
        EXPECT_EQ(a->FindValue(id), first.GetValue());
        EXPECT_EQ(first.GetValue()->GetOwner(), a);
        EXPECT_EQ(item->GetValueList().size(), 3u);
        first.Cancel();
        EXPECT_EQ(a->FindValue(id), nullptr);
        // Back to the two values of Root and B, as before the editor was made.
        EXPECT_EQ(item->GetValueList().size(), 2u);
        cancelled.reset();

        auto committed = item->CreateEditor(factory, a);
        ASSERT_NE(committed, nullptr);
        CAIItemValueBinding& second = static_cast<RecordingEditor&>(*committed).Binding();
        // Kept in a local because Cancel clears the binding's own pointer, even after a commit.
        CAIItemValue* made = second.GetValue();
        second.Commit();
        // Commit has cleared the created mark, so this call only lets go of the pointer.
        second.Cancel();  // after a commit the value stays
        committed.reset();
        EXPECT_EQ(a->FindValue(id), made);
        EXPECT_EQ(item->GetValueList().size(), 3u);
    }
}

TEST_F(AIItemTest, NoEditorForTheBaseClassOrWithoutAnElement)
{
    RecordingFactory factory;
    CAIItem base(42);
    // The base item has no editor to offer, even for a valid element.
    EXPECT_EQ(base.CreateEditor(factory, a), nullptr);
    CAIItem* text = AddAIItem<CTextualAIItem>(doc);
    EXPECT_EQ(text->CreateEditor(factory, nullptr), nullptr);
    // Both requests must end before they reach the factory; the textual item stops at its missing
    // binding.
    EXPECT_TRUE(factory.calls.empty());
}

// The pages depend on the item alone, so no document is needed.
TEST(AIItemPropertyPages, EachKindAsksForItsPagesBoundToItself)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<CAIItem> item = kind.make();
        RecordingSink sink;
        item->AddPropertyPages(sink);
        // Compares the order as well as the names, so a start page marked too early would fail.
        EXPECT_EQ(sink.pages, kind.pages);
        for (const void* object : sink.objects)
            EXPECT_EQ(object, item.get());
    }
    // The general page is what the base class asks for, and every row of the table starts with it
    // too.
    CAIItem base;
    RecordingSink sink;
    base.AddPropertyPages(sink);
    EXPECT_EQ(sink.pages, std::vector<std::string>{"general"});
}

}  // namespace
