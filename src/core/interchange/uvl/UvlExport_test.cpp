#include <gtest/gtest.h>

#include "core/document/FMDoc.h"
#include "core/interchange/uvl/UvlFormat.h"
#include "core/testing/ModelBuilder.h"
#include "core/testing/ModelOutline.h"
#include "core/testing/ScratchFolder.h"

namespace {

// A concept referenced twice from one file is imported twice, each under a
// name of its own, and the rules name each occurrence by it.
TEST(UvlExport, ImportsAConceptOncePerReferenceUnderNamesOfTheirOwn)
{
    CFMDoc doc;
    CFMFeature* wheel = AddConcept(doc, "Wheel");
    AddFeature(doc, wheel, "Rim", CFMCardinality(1, 1));
    CFMFeature* car = AddConcept(doc, "Car");
    CFMFeature* spare = AddFeature(doc, car, "Spare", CFMCardinality(0, 1));
    AddReference(doc, spare, wheel, CFMCardinality(1, 1));
    AddReference(doc, car, wheel, CFMCardinality(1, 1));
    AddConstraintSet(doc, "Car rules", car, "Car.Spare.Wheel.Rim > Car.Wheel.Rim");
    CInterchangeReport report;
    EXPECT_EQ(ExportUvlText(doc, car, report),
              "imports\n"
              "\tWheel\n"
              "\tWheel as Wheel_2\n"
              "\n"
              "features\n"
              "\tCar\n"
              "\t\tmandatory\n"
              "\t\t\tWheel.Wheel\n"
              "\t\toptional\n"
              "\t\t\tSpare\n"
              "\t\t\t\tmandatory\n"
              "\t\t\t\t\tWheel_2.Wheel\n"
              "\n"
              "constraints\n"
              "\tWheel_2.Rim => Wheel.Rim\n");
    EXPECT_TRUE(report.warnings.empty());

    ScratchFolder scratch;
    const std::string path = (scratch.Folder() / "car.uvl").string();
    ExportUvl(doc, path, report);
    CFMDoc back;
    ImportUvl(path, back, report);
    EXPECT_EQ(ModelOutline(back),
              "Car [1..1]\n"
              "  reference to Wheel [1..1]\n"
              "  Spare [0..1]\n"
              "    reference to Wheel [1..1] {UVL name=Wheel_2}\n"
              "Wheel [1..1]\n"
              "  Rim [1..1]\n");
    EXPECT_EQ(RuleLines(back, "Car"), (std::vector<std::string>{"Car.Spare.Wheel.Rim > Car.Wheel.Rim"}));
}

TEST(UvlExport, SaysWhatUvlHasNoPlaceFor)
{
    CFMDoc doc;
    CFMFeature* car = AddConcept(doc, "Car");
    AddFeature(doc, car, "Engine");
    AddInstance(doc, "Base", car);
    doc.CreateDiagram(car);
    AddConstraintSet(doc, "Broken", car, "Engine >\nEngine > Nothing");
    CInterchangeReport report;
    ExportUvlText(doc, car, report);
    ScratchFolder scratch;
    ExportUvl(doc, (scratch.Folder() / "car.uvl").string(), report);
    std::string all;
    for (const std::string& w : report.warnings)
        all += w + "\n";
    for (const char* expected : {"line 1 of 'Broken' is left out", "line 2 of 'Broken' is left out",
                                 "1 instance(s) are not written", "1 diagram(s) are not written"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << " in\n" << all;
}

}  // namespace
