#include "core/constraints/FeaturePathIndex.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/testing/ModelTestFixture.h"

namespace {

// Car holds Engine (with Seat), Seat, and a group of Manual and Automatic;
// Trailer holds Axle and Seat; Fleet holds a feature named Engine, two
// references to Car and one to Trailer; Depot references Fleet, so below it
// proxies stand for references.
class RulePathIndexTest : public ModelTest {
protected:
    void SetUp() override
    {
        car = AddConcept("Car");
        engine = AddFeature(car, "Engine");
        AddFeature(engine, "Seat");
        AddFeature(car, "Seat");
        CFMGroup* gearbox = AddGroup(car);
        AddFeature(gearbox, "Manual");
        AddFeature(gearbox, "Automatic");
        CFMFeature* trailer = AddConcept("Trailer");
        AddFeature(trailer, "Axle");
        AddFeature(trailer, "Seat");
        CFMFeature* fleet = AddConcept("Fleet");
        AddFeature(fleet, "Engine");
        first = AddReference(fleet, car);
        AddReference(fleet, car);
        AddReference(fleet, trailer);
        AddReference(AddConcept("Depot"), fleet);
    }

    // Every element as the root, every name of the model and a few that are
    // none: the index answers as FindByPath does.
    void ExpectSameAnswers(CFeaturePathIndex& index)
    {
        std::set<std::string> names{"Nothing", "", "Car.Engine", "Fleet.Car"};
        for (CFMElement* e : doc.GetElements())
            names.insert(e->Name());
        for (CFMElement* root : doc.GetElements())
            for (const std::string& name : names)
                ASSERT_EQ(index.Find(root, name), root->FindByPath(name, true))
                    << "'" << name << "' below " << FullName(root) << (root->IsProxy() ? " (proxy)" : "");
    }

    CFMFeature* car = nullptr;
    CFMFeature* engine = nullptr;
    CFMFeatureReference* first = nullptr;
};

TEST_F(RulePathIndexTest, AnswersAsFindByPathWhileTheModelChanges)
{
    CFeaturePathIndex index;
    ExpectSameAnswers(index);
    // Some answers the comparison covers, for the reader.
    EXPECT_EQ(index.Find(car, "Car"), car);
    EXPECT_EQ(index.Find(car, "Seat"), nullptr);  // two of them
    EXPECT_EQ(index.Find(car, "Manual")->Name(), "Manual");
    EXPECT_EQ(index.Find(first, "Car"), first);
    ASSERT_NE(index.Find(first, "Manual"), nullptr);
    EXPECT_TRUE(index.Find(first, "Manual")->IsProxy());
    EXPECT_EQ(index.Find(doc.GetConcepts().back(), "Engine"), engine);  // Car, not Fleet's Engine
    EXPECT_EQ(index.Find(doc.GetConcepts().front(), "Car"), nullptr);   // Depot: two proxies of references

    // A new feature reaches the references' mirrors only when their children
    // are listed, as a check does when it lists a reference's children.
    CFMFeature* turbo = AddFeature(car, "Turbo");
    ExpectSameAnswers(index);
    EXPECT_EQ(index.Find(first, "Turbo"), nullptr);
    first->GetChildren();
    ExpectSameAnswers(index);
    EXPECT_EQ(index.Find(first, "Turbo"), MirrorOf(first, turbo));
    for (CFMElement* e : doc.GetElements().Snapshot())
        e->GetChildren();
    ExpectSameAnswers(index);

    // A second Turbo makes the name ambiguous; deleting one settles it again.
    CFMFeature* second = AddFeature(engine, "Turbo");
    ExpectSameAnswers(index);
    EXPECT_EQ(index.Find(car, "Turbo"), nullptr);
    doc.DeleteElement(second, false);
    ExpectSameAnswers(index);
    EXPECT_EQ(index.Find(car, "Turbo"), turbo);
    doc.DeleteElement(engine, false);
    ExpectSameAnswers(index);
}

}  // namespace
