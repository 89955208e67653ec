// SPDX-License-Identifier: GPL-3.0-or-later
// Every box that offers a name opens with it selected: what the user types
// when the box opens, or once the user has tabbed to it, replaces the name
// offered ("Pit" over "Cone", never "ConePit").
#include "ModalHelper.h"
#include "WholeProjectSnapshot.h"

#include "objects/CCreateConeDialog.h"
#include "objects/CSeamDefineDialog.h"
#include "sections/CSectionDialog.h"
#include "sections/CSectionSet.h"
#include "shell/CQuarrixDoc.h"
#include "shell/loaders/QtLoaderUi.h"
#include "view/DigitizePrompts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// The box of the given control number in the dialog, the edit line of a
// combo box for one.
std::function<QLineEdit*(QWidget*)> control(int id)
{
    return [id](QWidget* dialog) {
        QWidget* box = dialog->findChild<QWidget*>(QString::number(id));
        if (auto* combo = qobject_cast<QComboBox*>(box))
            return combo->lineEdit();
        return qobject_cast<QLineEdit*>(box);
    };
}

bool typesInto(const QWidget* focus, const QLineEdit* box)
{
    return focus && (focus == box || focus == box->focusProxy());
}

} // namespace

TEST(NameBoxes, TypingReplacesTheNameEveryBoxOffers)
{
    WholeProjectSnapshot project;
    DigitizePrompts::Install(nullptr);
    struct Case {
        const char* title;
        std::function<QLineEdit*(QWidget*)> box;
        const char* offered;
        // The dialog opened as its command opens it.
        std::function<void()> open;
        // What the user does before typing: nothing where the box has the
        // cursor as it opens.
        std::function<void(QWidget*)> before = {};
    };
    std::string name;
    float density = 2.5f;
    std::uint32_t colour = 0;
    std::int32_t chosen = 0;
    const std::vector<std::string> envelopes{"Zone"};
    const Case cases[] = {
        {"Cone Properties", control(1005), "Cone",
         [&] {
             name.clear();
             std::int32_t byTable = 0;
             CCreateConeDialog::Ask(nullptr, name, colour, byTable, {});
         }},
        {"Create Envelope", control(1216), "envelopeZone",
         [&] {
             name = "envelopeZone";
             DigitizePrompts::Current().CreateEnvelope(name, density, colour, envelopes, chosen);
         }},
        {"Envelope Properties", control(1005), "Zone",
         [&] {
             name = "Zone";
             std::uint8_t red = 0, green = 0, blue = 0;
             QtLoaderUi(nullptr).EnvelopeProperties(name, density, red, green, blue);
         }},
        {"Define Seams",
         [](QWidget* dialog) {
             auto* seams = qobject_cast<CSeamDefineDialog*>(dialog);
             return seams ? seams->m_name : nullptr;
         },
         "New Seam",
         [] {
             CQuarrixDoc doc;
             doc.OnSeamDialog();
         }},
        {"Define Sections", control(CSectionDialog::IDC_SECTION_NAME), "PLANN150",
         [] {
             theSectionSet().currentSection.name = "PLANN150";
             CSectionDialog dialog;
             dialog.DoModal();
         }},
        // The group comes first: the user tabs to the name.
        {"Create Figure", control(1024), "figure",
         [&] {
             name = "figure";
             std::string group;
             std::int32_t type = 0;
             DigitizePrompts::Current().CreateFigure(name, group, type);
         },
         [](QWidget* dialog) { QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab); }},
        // The name is there once "Create a New Envelope" is chosen.
        {"Retag Contour", control(1007), "NewEnvelope",
         [&] {
             DigitizePrompts::Retag answer;
             DigitizePrompts::Current().RetagContour(envelopes, answer);
         },
         [](QWidget* dialog) {
             auto* createNew = dialog->findChild<QAbstractButton*>(QStringLiteral("1323"));
             ASSERT_NE(createNew, nullptr);
             QTest::mouseClick(createNew, Qt::LeftButton);
             QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::string shown, offered, typed;
        bool reached = false;
        ModalAnswerer answer([&](QWidget* dialog) {
            shown = dialog->windowTitle().toStdString();
            QLineEdit* box = c.box(dialog);
            if (box) {
                offered = box->text().toStdString();
                if (c.before)
                    c.before(dialog);
                QWidget* focus = dialog->focusWidget();
                reached = typesInto(focus, box);
                if (reached)
                    QTest::keyClicks(focus, QStringLiteral("Pit"));
                typed = box->text().toStdString();
            }
            static_cast<QDialog*>(dialog)->reject();
        });
        c.open();
        EXPECT_EQ(shown, c.title);
        EXPECT_EQ(offered, c.offered);
        EXPECT_TRUE(reached) << "the keys do not go to the name box";
        EXPECT_EQ(typed, "Pit");
    }
    project.Restore();
}
