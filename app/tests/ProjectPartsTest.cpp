// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CColorTable.h"
#include "project/CProjectSettings.h"
#include "project/CompositeTagSet.h"
#include "project/ProjectScript.h"
#include "shell/CProjectSetupWizard.h"
#include "shell/CQuarrixDoc.h"
#include "shell/ProjectParts.h"
#include "WholeProjectSnapshot.h"

#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/CompositeModel.h"
#include "model/CookieStores.h"
#include "model/FrameworkObjects.h"
#include "model/ResourceReport.h"

#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "sections/CSectionSet.h"
#include "sections/MapProfileDef.h"

#include "exchange/DxfSet.h"
#include "exchange/WhittleExportSettings.h"

#include "view/ViewSettings.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/estimation/GeoKrigingThreaded.h"

#include "platform/CArchive.h"
#include "platform/CompoundFile.h"

#include "ModalHelper.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

// What a framework object writes in the binary mode.
std::string binaryForm(GeoStream& object)
{
    // The mode is put back once the stream has been taken, so a comparison does not leave the
    // object writing another form than before.
    const std::int32_t mode = object.getSerialMode();
    object.setSerialMode(GEO_SERIAL_BINARY);
    std::string form = object.getStream();
    object.setSerialMode(mode);
    return form;
}

// A part of the test's own at the end of the list while it lives: one
// number, stored with its complement so that a record cut between the two
// fails after the number was read.
class AddedPart {
public:
    // The callbacks capture this object by address and stay in the list until the destructor runs.
    // That is why the class cannot be copied: a copy's destructor would take a second entry off
    // the list.
    AddedPart()
    {
        ProjectParts().push_back({
            .name = "Test Part",
            .reset = [this](CQuarrixDoc&) { value = 7; },
            .record = "Test Part",
            .serialize =
                [this](ProjectRecord& r) {
                    // Eight bytes are stored, the number first: a value of 1234 is written as 1234
                    // followed by -1235.
                    if (r.storing()) {
                        r.ar << value << ~value;
                        return;
                    }
                    // The complement is read but not compared. It gives the record a second
                    // number, at which a shortened file runs out of bytes after the first has
                    // already replaced the part's value.
                    std::int32_t check = 0;
                    r.ar >> value >> check;
                },
            .snapshot = [this](CQuarrixDoc*) { return std::make_unique<Kept>(value); },
        });
    }
    // Removes whichever entry is last, so anything added to the list after this part has to be
    // gone before it.
    ~AddedPart() { ProjectParts().pop_back(); }
    AddedPart(const AddedPart&) = delete;
    AddedPart& operator=(const AddedPart&) = delete;

    std::int32_t value = 0;

private:
    // Holds a reference to the live number beside a copy of it, so Restore can write the copy
    // back. It must not outlive the part whose number it refers to.
    class Kept : public ProjectPartSnapshot {
    public:
        explicit Kept(std::int32_t& value) : m_value(value), m_kept(value) {}
        void Restore() override { m_value = m_kept; }

    private:
        std::int32_t& m_value;
        std::int32_t m_kept;
    };
};

// The bytes come from the archive itself, so an expected record built with this has the byte order
// the archive really writes.
std::string le32(std::int32_t v)
{
    platform::CArchive out;
    out << v;
    return out.buffer();
}

// Exact, case-sensitive search by the items' name member; an empty list gives false.
template <typename T>
bool named(const T& list, const std::string& name)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& item) { return item.name == name; });
}

// Runs New, save and open on a real document without a user. The settings and sets under test are
// reached through global functions and outlive the document, so each test has to hand them back as
// it found them.
class ProjectPartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Returning true stands for a finished wizard, with its values left as they came. The
        // trust question is likewise answered with yes.
        doc.m_runWizard = [](CProjectSetupWizard&) { return true; };
        doc.m_askTrust = [](const QString&, const std::string&) { return true; };
    }
    // The snapshot is restored last, so the reset of the framework objects cannot overwrite what
    // it puts back.
    void TearDown() override
    {
        doc.m_runWizard = {};
        ResetFrameworkObjects();
        saved.Restore();
    }

    // File "New", the wizard finished as it comes.
    void New()
    {
        ModalAnswerer answers;
        doc.NewProject();
    }
    // Open of a file that cannot be read: refused, with one message.
    void OpenDamaged(const std::filesystem::path& file)
    {
        // A fresh answerer for each call means the count below covers this open alone.
        ModalAnswerer answers;
        EXPECT_FALSE(doc.OnOpenDocument(QString::fromStdString(file.string())));
        EXPECT_EQ(answers.messages.size(), 1);
    }
    // A file without a contents stream makes at() throw, which fails the test rather than giving
    // an empty string.
    std::string Contents(const std::filesystem::path& file) const
    {
        return platform::readCompoundFile(file).streams.at(platform::kContentsStreamName);
    }
    std::filesystem::path path(const char* name) const
    {
        return std::filesystem::path(dir.path().toStdString()) / name;
    }
    // The project as saved now, cut short by that many bytes.
    std::filesystem::path SaveCutShort(std::size_t cut)
    {
        // Only the contents stream is shortened; the rest of the compound file is written back as
        // it was read. The cut must not be larger than the stream, since the unsigned subtraction
        // would wrap. Both file names are fixed, so a second call in one test writes to the same
        // two paths.
        const std::filesystem::path good = path("good.qrd");
        EXPECT_TRUE(doc.OnSaveDocument(QString::fromStdString(good.string())));
        platform::CompoundStorage root = platform::readCompoundFile(good);
        std::string& contents = root.streams.at(platform::kContentsStreamName);
        contents.resize(contents.size() - cut);
        const std::filesystem::path bad = path("bad.qrd");
        platform::writeCompoundFile(bad, root);
        return bad;
    }

    // Declared before the document, so it is constructed while no document exists yet and
    // destroyed after the document is gone.
    WholeProjectSnapshot saved;
    QTemporaryDir dir;
    CQuarrixDoc doc;
};

} // namespace

// One damaged file serves all the cases. It was saved from the new project, before any change, so
// for a stored part a value read from it and not undone would replace the changed one and show up.
TEST_F(ProjectPartsTest, everyPartIsResetByNewAndPutBackAfterAFailedOpen)
{
    New();
    // The empty project's file cut inside its script cookies, after every
    // other record has been read over the project.
    const std::filesystem::path bad = SaveCutShort(6);
    // The table's lambdas need the document for the section map choices; a plain pointer can be
    // captured by value.
    CQuarrixDoc* d = &doc;
    // A part is described by a change to it and a question whether that change is still there. The
    // change has to give a value that a new project does not have, or the check after New could
    // not tell the two apart.
    struct Case {
        const char* part;
        std::function<void()> change;
        std::function<bool()> changed;
        // False for the parts that keep their value through New: the last map folder and the
        // project script.
        bool newResets = true;
    };
    const Case cases[] = {
        {"project settings", [] { theProjectSettings().m_strCompositeFile = "changed.csv"; },
         [] { return theProjectSettings().m_strCompositeFile == "changed.csv"; }},
        {"estimation settings", [] { theEstimationSettings().m_maxSamples = 77; },
         [] { return theEstimationSettings().m_maxSamples == 77; }},
        {"classification settings",
         [] {
             BlockClassification rule;
             rule.name = "changed";
             theClassificationSettings().definedClasses.push_back(rule);
         },
         [] { return named(theClassificationSettings().definedClasses, "changed"); }},
        {"view settings", [] { theViewSettings().ambientLevel = 0.25f; },
         [] { return theViewSettings().ambientLevel == 0.25f; }},
        {"sections",
         [] {
             CSection section;
             section.name = "changed";
             theSectionSet().sections.push_back(section);
         },
         [] { return named(theSectionSet().sections, "changed"); }},
        {"colour tables", [] { theColorTable().m_strTableNames[0] = "changed"; },
         [] { return theColorTable().m_strTableNames[0] == "changed"; }},
        {"composites", [] { theCompositeModel().composites.resize(3); },
         [] { return theCompositeModel().composites.size() == 3; }},
        {"envelopes", [] { theEnvelopeSet().envelopes.resize(1); },
         [] { return theEnvelopeSet().envelopes.size() == 1; }},
        {"figures", [] { theFigureSet().figures.resize(1); }, [] { return theFigureSet().figures.size() == 1; }},
        {"surfaces", [] { theSurfaceSet().surfaces.resize(1); },
         [] { return theSurfaceSet().surfaces.size() == 1; }},
        {"seams", [] { theSeamSet().seams.resize(3); }, [] { return theSeamSet().seams.size() == 3; }},
        {"block model", [] { theBlockModel().displaySeam = 2; }, [] { return theBlockModel().displaySeam == 2; }},
        {"resource report", [] { theResourceReport().byBench = 1; }, [] { return theResourceReport().byBench == 1; }},
        {"map profiles",
         [] {
             MapProfileDef profile;
             profile.name = "changed";
             MapProfiles().push_back(profile);
         },
         [] { return named(MapProfiles(), "changed"); }},
        // The folder maps were last written to outlives the project.
        {"last map folder", [] { lastMapFolder() = "/changed"; }, [] { return lastMapFolder() == "/changed"; },
         false},
        {"section map choices", [d] { d->m_nSectionMapChoices[0] = 7; },
         [d] { return d->m_nSectionMapChoices[0] == 7; }},
        {"whittle export settings", [] { theWhittleExportSettings().whittleType = 2; },
         [] { return theWhittleExportSettings().whittleType == 2; }},
        {"composite tags", [] { theCompositeTags().m_aTags.emplace_back("changed", Tag::kManual); },
         [] {
             const auto& tags = theCompositeTags().m_aTags;
             return std::find(tags.begin(), tags.end(), Tag("changed", Tag::kManual)) != tags.end();
         }},
        {"cones", [] { theConeSet().cones.resize(1); }, [] { return theConeSet().cones.size() == 1; }},
        {"framework envelope set",
         [] {
             std::string name = "changed";
             theGeoEnvelopesSet().newBool(&name);
         },
         [] { return theGeoEnvelopesSet().size() == 1; }},
        {"kriging", [] { theKrigingObject().setType(3); }, [] { return theKrigingObject().getType() == 3; }},
        {"script estimation", [] { theEstimationByScript().setScript("changed"); },
         [] { return theEstimationByScript().getScript() == "changed"; }},
        {"script classification", [] { theClassificationByScript().setMethod(1, 2.5, 0.0, 0.0); },
         [] {
             GeoClassificationByScript defaults;
             ResetToDefaults(defaults);
             return binaryForm(theClassificationByScript()) != binaryForm(defaults);
         }},
        // New reads "default.as" again, which the tests' program folder
        // lacks: the script stays as it was.
        {"project script", [] { theProjectScript() = "// changed\n"; },
         [] { return theProjectScript() == "// changed\n"; }, false},
        {"script cookies", [] { theCookieStores().strings["changed"] = "1"; },
         [] { return theCookieStores().strings.count("changed") == 1; }},
        // Kept beside the records: the fewest samples lies outside the
        // script classification's stored form.
        {"dialog settings",
         [] {
             theSeamSet().classifyEntireModel = 1;
             theClassificationByScript().setSearchParameters(0, 6, 9, 0, 0, 0);
         },
         [] {
             std::int32_t least = 0;
             theClassificationByScript().getSearchParameters(nullptr, &least, nullptr, nullptr, nullptr, nullptr);
             return theSeamSet().classifyEntireModel == 1 && least == 6;
         }},
        // Never stored: a failed open does not touch it.
        {"DXF objects", [] { theDxfSet().objects.resize(1); }, [] { return theDxfSet().objects.size() == 1; }},
    };
    // The order matters: the failed open must come while the change is in place, and New comes
    // last because it clears most changes before the next case starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        c.change();
        // Stops here if the change did not take, since the checks that follow would then say
        // nothing about the part.
        ASSERT_TRUE(c.changed());
        OpenDamaged(bad);
        EXPECT_TRUE(c.changed());
        New();
        // For a part that New resets the change must be gone; for the last map folder, where
        // newResets is false, it must still be there.
        EXPECT_EQ(c.changed(), !c.newResets);
    }
}

// The part is local to the test body, so it leaves the list before TearDown restores the fixture's
// snapshot.
TEST_F(ProjectPartsTest, anAddedPartIsResetByNewSavedInItsRecordAndPutBackAfterAFailedOpen)
{
    AddedPart part;
    // Neither the starting 0 nor the 7 set by the reset, so the check after New proves that the
    // reset callback ran.
    part.value = 42;
    New();
    EXPECT_EQ(part.value, 7);

    // Its record follows the script cookies, before the embedded items (none
    // in a new project).
    part.value = 1234;
    // This path hides the fixture's snapshot of the same name inside the test body.
    const std::filesystem::path saved = path("saved.qrd");
    ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(saved.string())));
    const std::string contents = Contents(saved);
    // The tail compared below is 16 + 4 + 4 + 4 = 28 bytes: zeros, the number, its complement and
    // four more zeros. A shorter stream would make the start position wrap.
    ASSERT_GT(contents.size(), 28u);
    EXPECT_EQ(contents.substr(contents.size() - 28), std::string(16, '\0') + le32(1234) + le32(~1234) +
                                                         std::string(4, '\0'));
    // Moved away from the saved number, so that 1234 can only come back from the file.
    part.value = 5;
    ASSERT_TRUE(doc.OnOpenDocument(QString::fromStdString(saved.string())));
    EXPECT_EQ(part.value, 1234);

    // Cut between the number and its complement: the number was read over
    // the part when the reading failed.
    const std::filesystem::path bad = SaveCutShort(8);
    // The damaged file was saved while the part held 1234. Cutting 8 bytes takes the last four
    // zeros and the complement, so the open reads 1234 over this 5 before it fails, and the
    // snapshot has to bring the 5 back.
    part.value = 5;
    // The open is done here and not through OpenDamaged because the message text is needed: it
    // must name the record that failed.
    ModalAnswerer answers;
    EXPECT_FALSE(doc.OnOpenDocument(QString::fromStdString(bad.string())));
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_TRUE(answers.messages.first().contains(QStringLiteral("\"Test Part\""))) << answers.messages.first().toStdString();
    EXPECT_EQ(part.value, 5);
}

// The colour tables are stored with all 64 bytes of each bin's name buffer,
// what follows the name's end included: a failed open puts back every one of
// those bytes, not only the names.
TEST_F(ProjectPartsTest, aFailedOpenPutsTheColourTablesBackByteForByte)
{
    New();
    // Fills the whole buffer first and then writes the name with its terminator over bytes 0 to 2,
    // so bytes 3 to 63 keep the filler. As a string each name is "Au" whatever the filler, which
    // means a comparison of names could not see a difference.
    const auto fill = [](char first) {
        for (ColorBin& bin : theColorTable().m_bins) {
            std::fill(std::begin(bin.m_szVariable), std::end(bin.m_szVariable), first);
            std::memcpy(bin.m_szVariable, "Au\0", 3);
        }
    };
    // Takes the tables in the form the project file gets, filler bytes included.
    const auto record = [] {
        platform::CArchive out;
        theColorTable().Serialize(out);
        return out.buffer();
    };
    // The file read over the tables holds other bytes after every name.
    fill('x');
    const std::filesystem::path bad = SaveCutShort(6);
    // Must differ from the filler in the file: any byte of the file left in the tables after the
    // failed open then shows as an x where a y was.
    fill('y');
    const std::string before = record();
    OpenDamaged(bad);
    const std::string after = record();
    // Equal sizes are required before the loop, which indexes both strings by the length of one.
    ASSERT_EQ(after.size(), before.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        differing += after[i] != before[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
    // Looks at the last byte of one buffer directly. Equal records alone would also result if the
    // storing left the filler out.
    EXPECT_EQ(theColorTable().Bin(9, 24).m_szVariable[63], 'y');
}
