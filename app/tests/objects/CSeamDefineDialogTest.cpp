// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/CSeamDefineDialog.h"
#include "objects/SeamSet.h"

#include "model/BlockModel.h"
#include "project/ListChange.h"
#include "platform/DataExchange.h"

#include "platform/CArchive.h"

#include "../ModalHelper.h"
#include "../NameForms.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

Seam seam(const std::string& name, std::int32_t top, std::int32_t bottom, double gravity)
{
    Seam s;
    s.name = name;
    s.topSurface = top;
    s.bottomSurface = bottom;
    s.specificGravity = gravity;
    return s;
}

std::vector<std::string> names(const std::vector<Seam>& seams)
{
    std::vector<std::string> out;
    for (const Seam& s : seams)
        out.push_back(s.name);
    return out;
}

std::vector<std::string> rows(const QListWidget* list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

// Two seams over the surfaces Topo, Coal Roof and Coal Floor; the envelope
// "Pit" and both seams take their names; room for 5 seams.
class CSeamDefineDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg.seams = {seam("S1", 0, 1, 1.5), seam("S2", 1, 2, 2.25)};
        dlg.surfaceNames = {"Topo", "Coal Roof", "Coal Floor"};
        dlg.takenNames = {"Pit", "S1", "S2"};
        dlg.seamRoom = 5;
        dlg.loadedVariables = 3;
        dlg.defaultSpecificGravity = 2.5;
        dlg.OnInitDialog();
    }
    // Types a seam into the controls and presses Add, answering its
    // message boxes; returns their texts.
    QStringList add(const std::string& name, int top, int bottom, const char* gravity,
                    std::map<QString, QMessageBox::StandardButton> answers = {})
    {
        dlg.m_name->setText(QString::fromStdString(name));
        dlg.m_top->setCurrentIndex(top);
        dlg.m_bottom->setCurrentIndex(bottom);
        dlg.m_gravity->setText(gravity);
        BoxAnswers boxes(std::move(answers));
        dlg.m_add->click();
        return boxes.messages;
    }

    CSeamDefineDialog dlg;
};

TEST_F(CSeamDefineDialogTest, OpensWithTheSeamsAndANewSeamOverTheFirstSurface)
{
    EXPECT_EQ(rows(dlg.m_lists[0]), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_EQ(rows(dlg.m_lists[1]), (std::vector<std::string>{"Topo", "Coal Roof"}));
    EXPECT_EQ(rows(dlg.m_lists[2]), (std::vector<std::string>{"Coal Roof", "Coal Floor"}));
    EXPECT_EQ(rows(dlg.m_lists[3]), (std::vector<std::string>{"1.5000", "2.2500"}));
    EXPECT_EQ(dlg.m_name->text(), "New Seam");
    EXPECT_EQ(dlg.m_top->currentIndex(), 0);
    EXPECT_EQ(dlg.m_bottom->currentIndex(), 0);
    EXPECT_EQ(dlg.m_gravity->text(), "2.5");
    // Add at once: both surfaces are the first.
    BoxAnswers boxes({});
    dlg.m_add->click();
    EXPECT_EQ(boxes.messages, QStringList{"Top and Bottom surfaces cannot be the same"});
    EXPECT_EQ(dlg.seams.size(), 2u);
}

TEST_F(CSeamDefineDialogTest, RefusedSeamsLeaveTheListAsItWas)
{
    struct Case {
        std::string name;
        int top, bottom;
        const char* gravity;
        QString message;
    } cases[] = {
        {"Pit", 0, 2, "2", "An envelope, seam, or tag already exists with that name.\nPlease choose another name."},
        {"S3", 0, -1, "2", "Select a top and a bottom surface."},
        {"S3", -1, 1, "2", "Select a top and a bottom surface."},
        {"S3", 0, 2, "200000", QString::fromStdString(platform::numberRangeMessage(0, 100000))},
        {"S3", 0, 2, "x", QString::fromStdString(platform::numberMessage())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(add(c.name, c.top, c.bottom, c.gravity), QStringList{c.message});
        EXPECT_EQ(names(dlg.seams), (std::vector<std::string>{"S1", "S2"}));
        EXPECT_EQ(dlg.m_lists[0]->count(), 2);
    }
    // A name trimmed of blanks is added with all its flags clear.
    EXPECT_TRUE(add("  S3 ", 0, 2, "3.125").isEmpty());
    ASSERT_EQ(dlg.seams.size(), 3u);
    EXPECT_EQ(dlg.seams[2].name, "S3");
    EXPECT_EQ(dlg.seams[2].topSurface, 0);
    EXPECT_EQ(dlg.seams[2].bottomSurface, 2);
    EXPECT_EQ(dlg.seams[2].specificGravity, 3.125);
    EXPECT_EQ(dlg.seams[2].estimate + dlg.seams[2].classify + dlg.seams[2].report, 0);
    EXPECT_EQ(rows(dlg.m_lists[3]).back(), "3.1250");
}

// Define Seams makes and compares names as every name is: each form of the
// envelope's name is refused, each form of a seam's asks to replace it, and
// a new seam is named without what cannot be seen at its ends.
TEST_F(CSeamDefineDialogTest, EveryFormOfANameIsThatName)
{
    const QString taken = "An envelope, seam, or tag already exists with that name.\nPlease choose another name.";
    const QString replace = "Replace existing seam named S1";
    for (const NameForm& form : NameForms("Pit")) {
        SCOPED_TRACE(form.what);
        EXPECT_EQ(add(form.text, 0, 2, "2"), QStringList{taken});
    }
    for (const NameForm& form : NameForms("S1")) {
        SCOPED_TRACE(form.what);
        EXPECT_EQ(add(form.text, 2, 0, "2", {{replace, QMessageBox::Cancel}}), QStringList{replace});
    }
    EXPECT_EQ(names(dlg.seams), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_TRUE(add("\xE3\x80\x80S3\xC2\xA0", 0, 2, "2").isEmpty());
    EXPECT_EQ(names(dlg.seams), (std::vector<std::string>{"S1", "S2", "S3"}));
}

TEST_F(CSeamDefineDialogTest, AnExistingNameAsksToReplaceAndARefusalKeepsTheSeam)
{
    const QString replace = "Replace existing seam named S1";
    const QString room = "The model settings only allocate space for 2 seams.\nThis must be increased before "
                         "additional seams can be defined.\nDo you want to add an additional seam at this time?\n"
                         "Adding additional seams will clear any existing blocks.";
    EXPECT_EQ(add("S1", 2, 0, "2", {{replace, QMessageBox::Cancel}}), QStringList{replace});
    EXPECT_EQ(dlg.seams[0].topSurface, 0);

    // Room for 2 seams and 2 defined: a third asks first; Cancel adds none.
    dlg.seamRoom = 2;
    EXPECT_EQ(add("S3", 0, 2, "2", {{room, QMessageBox::Cancel}}), QStringList{room});
    EXPECT_EQ(names(dlg.seams), (std::vector<std::string>{"S1", "S2"}));

    // A replacement with one seam too many: a refused allocation keeps S1.
    dlg.seamRoom = 1;
    const QString roomForOne = QString(room).replace("for 2 seams", "for 1 seams");
    EXPECT_EQ(add("S1", 2, 0, "2", {{replace, QMessageBox::Ok}, {roomForOne, QMessageBox::Cancel}}),
              (QStringList{replace, roomForOne}));
    EXPECT_EQ(names(dlg.seams), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_EQ(dlg.seams[0].topSurface, 0);
    EXPECT_EQ(rows(dlg.m_lists[0]), (std::vector<std::string>{"S1", "S2"}));

    // Accepted: the seam moves to the end with its new surfaces.
    EXPECT_EQ(add("S1", 2, 0, "2", {{replace, QMessageBox::Ok}, {roomForOne, QMessageBox::Ok}}).size(), 2);
    EXPECT_EQ(names(dlg.seams), (std::vector<std::string>{"S2", "S1"}));
    EXPECT_EQ(dlg.seams[1].topSurface, 2);
    EXPECT_EQ(rows(dlg.m_lists[1]), (std::vector<std::string>{"Coal Roof", "Coal Floor"}));

    // Allocation granted but beyond what a block can hold.
    dlg.loadedVariables = BlockModel::kMaxValuePairs;
    const QStringList refused = add("S4", 0, 1, "2", {{roomForOne, QMessageBox::Ok}});
    ASSERT_EQ(refused.size(), 2);
    EXPECT_EQ(refused[0], roomForOne);
    EXPECT_EQ(dlg.seams.size(), 2u);
}

// A seam given new values under its own name is the seam it was: it keeps
// where it came from and where it is chosen. One removed and then added
// again is a new seam, chosen nowhere.
TEST_F(CSeamDefineDialogTest, ASeamReplacedUnderItsNameKeepsItsOriginAndItsChoices)
{
    const QString replace = "Replace existing seam named S1";
    dlg.origins = {1, 2};
    Seam& s1 = dlg.seams[0];
    s1.estimate = s1.classify = s1.report = s1.estimateMark = s1.classifyMark = 1;
    const auto choices = [](const Seam& s) {
        return std::vector{s.estimate, s.classify, s.report, s.estimateMark, s.classifyMark};
    };
    EXPECT_EQ(add("S1", 2, 0, "3", {{replace, QMessageBox::Ok}}), QStringList{replace});
    EXPECT_EQ(names(dlg.seams), (std::vector<std::string>{"S2", "S1"}));
    EXPECT_EQ(dlg.origins, (std::vector<std::int32_t>{2, 1}));
    const Seam& replaced = dlg.seams[1];
    EXPECT_EQ(replaced.topSurface, 2);
    EXPECT_EQ(replaced.bottomSurface, 0);
    EXPECT_EQ(replaced.specificGravity, 3.0);
    EXPECT_EQ(choices(replaced), std::vector<std::int32_t>(5, 1));
    EXPECT_EQ(rows(dlg.m_lists[3]), (std::vector<std::string>{"2.2500", "3.0000"}));

    dlg.OnSelectRow(1);
    dlg.OnRemove();
    EXPECT_TRUE(add("S1", 0, 1, "3").isEmpty());
    EXPECT_EQ(names(dlg.seams), (std::vector<std::string>{"S2", "S1"}));
    EXPECT_EQ(dlg.origins, (std::vector<std::int32_t>{2, ListChange::kGone}));
    EXPECT_EQ(choices(dlg.seams[1]), std::vector<std::int32_t>(5, 0));
}

TEST_F(CSeamDefineDialogTest, ARowSelectedInOneListIsSelectedInAllAndRemovable)
{
    dlg.m_lists[2]->setCurrentRow(1);
    for (QListWidget* list : dlg.m_lists)
        EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(dlg.m_name->text(), "S2");
    EXPECT_EQ(dlg.m_top->currentIndex(), 1);
    EXPECT_EQ(dlg.m_bottom->currentIndex(), 2);
    EXPECT_EQ(dlg.m_gravity->text(), "2.25");

    dlg.m_remove->click();
    EXPECT_EQ(names(dlg.seams), std::vector<std::string>{"S1"});
    EXPECT_EQ(dlg.takenNames, (std::vector<std::string>{"Pit", "S1"}));
    for (QListWidget* list : dlg.m_lists)
        EXPECT_EQ(list->count(), 1);
    // Nothing selected: Remove does nothing.
    dlg.m_remove->click();
    EXPECT_EQ(dlg.seams.size(), 1u);
}

// The "Define Seams" command as the document runs it: copies in, the seam
// list rebuilt only on OK.
bool playDefineSeams(const std::function<void(CSeamDefineDialog&)>& user)
{
    SeamSet& set = theSeamSet();
    CSeamDefineDialog dlg;
    dlg.seams.assign(set.seams.begin() + 1, set.seams.end());
    dlg.surfaceNames = {"Topo", "Coal Roof", "Coal Floor"};
    dlg.seamRoom = 10;
    ModalAnswerer answer([&](QWidget* w) {
        if (auto* d = qobject_cast<CSeamDefineDialog*>(w))
            user(*d);
    });
    if (dlg.DoModal() != QDialog::Accepted)
        return false;
    std::vector<Seam> rebuilt{set.seams.front()};
    rebuilt.insert(rebuilt.end(), dlg.seams.begin(), dlg.seams.end());
    set.seams = rebuilt;
    set.count = static_cast<std::int32_t>(rebuilt.size());
    return true;
}

std::string stored(SeamSet& set)
{
    platform::CArchive out;
    set.Serialize(out);
    return out.takeBuffer();
}

TEST(CSeamDefineCommandTest, CancelLeavesTheSeamsByteForByteAndOkRebuildsThem)
{
    const SeamSet kept = theSeamSet();
    theSeamSet().Reset();
    theSeamSet().seams.push_back(seam("S1", 0, 1, 1.5));
    theSeamSet().count = 2;
    const std::string before = stored(theSeamSet());
    auto typeAndAdd = [](CSeamDefineDialog& d) {
        d.m_name->setText("S2");
        d.m_top->setCurrentIndex(1);
        d.m_bottom->setCurrentIndex(2);
        d.m_add->click();
    };
    EXPECT_FALSE(playDefineSeams([&](CSeamDefineDialog& d) {
        typeAndAdd(d);
        d.reject();
    }));
    EXPECT_EQ(stored(theSeamSet()), before);

    EXPECT_TRUE(playDefineSeams([&](CSeamDefineDialog& d) {
        typeAndAdd(d);
        d.accept();
    }));
    EXPECT_EQ(names(theSeamSet().seams), (std::vector<std::string>{"Outside All Seams", "S1", "S2"}));
    EXPECT_EQ(theSeamSet().count, 3);
    theSeamSet() = kept;
}

} // namespace
