// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs that name envelopes, contours, figures and cones.
#include "objects/CContourRetagDialog.h"
#include "objects/CCreateConeDialog.h"
#include "objects/CCreateEnvelopeDialog.h"
#include "objects/CCreateFigureDlg.h"
#include "objects/CEnvelopePropertiesDialog.h"
#include "objects/FigureSet.h"

#include "project/CProjectSettings.h"

#include "controls/CStaticColorControl.h"

#include "../ModalHelper.h"
#include "../NameForms.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace {

// The words of the naming dialogs' question and refusals of a name in use.
const QString merge = QStringLiteral("That envelope name is in use already.\n\nDo you want this envelope merged "
                                     "with the existing one?");
// The texts are compared as whole strings with the messages BoxAnswers records, so capitals and
// line breaks count. Merging and adding are questions with an answer to give; this refusal and the
// two below leave the dialog open whatever is pressed.
const QString retagUsed =
    QStringLiteral("That Envelope name is already in use.\nPlease select a new name for the Envelope.");
const QString coneUsed = QStringLiteral("That Cone name is already in use.\nPlease enter a unique name.");
const QString figureUsed = QStringLiteral("That figure name is already in use. Choose another.");

// OK pressed on a dialog that is not shown: Accepted when it closed, 0 when
// it stayed open.
int pressOk(QDialog& dialog)
{
    // One dialog object serves many rows, so the result of an earlier OK is wiped first. Without
    // this a refused name after an accepted one would still read Accepted.
    dialog.setResult(0);
    // accept() is virtual, so the call through QDialog reaches the name checks of the dialog at
    // hand. No event loop runs, and the result can be read at once.
    dialog.accept();
    return dialog.result();
}

// One row of the table: the answers for the message boxes, the drive, and what must come of it. A
// message without a listed answer is still recorded, as the rows for a blank name show: they give
// no answers yet expect the text.
struct Case {
    const char* what;
    // Drives the dialog with OK; the message box answers are given.
    std::map<QString, QMessageBox::StandardButton> answers;
    std::function<int()> run;
    int result;
    // The complete list in order of appearance, so an empty list demands that no box came up.
    QStringList messages;
    // May be left empty; the loop then skips it.
    std::function<void()> check;
};

} // namespace

// The rows share the five dialogs, and each row calls OnInitDialog again before typing. State must
// not leak between rows: the first leaves properties.merge at 1 and the second, answered No,
// expects 0.
TEST(NamingDialogsTest, namesAreTrimmedCheckedAndAnsweredAsTheUserChooses)
{
    // "D " as an older project may hold it.
    const QStringList existing = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D ")};
    const QString addTo = QStringLiteral("Add this contour to Envelope B?");
    // The stored name is "D " with a blank at its end, while the question shows "D" directly
    // before the question mark.
    const QString addToD = QStringLiteral("Add this contour to Envelope D?");
    // The cone dialog has its own text for a blank name; the envelope dialogs share the one below.
    const QString coneBlank = QStringLiteral("You must enter a name for the Cone.");
    const QString blank = QStringLiteral("The name cannot be blank.\nPlease choose another.");

    CEnvelopePropertiesDialog properties;
    // The order of this list matters: the indexes the dialogs return are positions in it, so A is
    // 0, B is 1 and "D " is 2, with -1 for a new envelope.
    properties.existingNames = existing;
    CCreateEnvelopeDialog create;
    create.existingNames = existing;
    CContourRetagDialog retag;
    retag.existingNames = existing;
    CCreateFigureDlg figure;
    CCreateConeDialog cone;
    cone.existingNames = {QStringLiteral("Cone")};

    // The figure dialog is handed no list of names; its rows depend on the process-wide figure
    // set. That set is copied here and put back at the end, so that later tests do not meet the
    // figure "Pit".
    FigureSet figuresBefore = theFigureSet();
    theFigureSet().figures.resize(1);
    theFigureSet().figures[0].name = "Pit";

    // Builds a drive to be run later by the loop. The name is captured by value because the
    // parameter is gone by then; the dialog is captured by reference so that the row's check sees
    // the same object.
    auto propertiesWith = [&](const char* name) {
        return [&properties, name] {
            properties.OnInitDialog();
            properties.m_name->setText(QString::fromLatin1(name));
            return pressOk(properties);
        };
    };
    // The name field is an editable combo box here, so the text goes into its edit line and need
    // not be an entry of the list.
    auto createWith = [&](const char* name) {
        return [&create, name] {
            create.OnInitDialog();
            create.m_name->setEditText(QString::fromLatin1(name));
            return pressOk(create);
        };
    };
    // The dialog opens on the choice of an existing envelope, where the typed name is not checked:
    // "A" and even an empty text are accepted. Only after the click on m_createNew do the rules
    // for names apply.
    auto retagWith = [&](bool createNew, const char* name) {
        return [&retag, createNew, name] {
            retag.OnInitDialog();
            if (createNew)
                retag.m_createNew->click();
            retag.m_newName->setText(QString::fromLatin1(name));
            return pressOk(retag);
        };
    };
    // Figure names are compared with regard to case: "pit" is accepted beside "Pit", while " Pit "
    // is trimmed and then refused.
    auto figureWith = [&](const char* name) {
        return [&figure, name] {
            figure.OnInitDialog();
            figure.m_name->setText(QString::fromLatin1(name));
            return pressOk(figure);
        };
    };
    // Only "Cone" is taken, so " Cone 2 " is trimmed to "Cone 2" and accepted.
    auto coneWith = [&](const char* name) {
        return [&cone, name] {
            cone.OnInitDialog();
            cone.m_name->setText(QString::fromLatin1(name));
            return pressOk(cone);
        };
    };

    // Traced for "  B ": the ends are trimmed, "B" is found in the list and the merge question
    // appears. Yes closes the dialog with merge 1 and the name "B"; No leaves it open with merge
    // 0.
    const Case cases[] = {
        {"properties: a name in use, merged", {{merge, QMessageBox::Yes}}, propertiesWith("  B "), QDialog::Accepted,
         {merge}, [&] { EXPECT_EQ(properties.merge, 1); EXPECT_EQ(properties.name, QStringLiteral("B")); }},
        {"properties: not merged stays open", {{merge, QMessageBox::No}}, propertiesWith("B"), 0, {merge},
         [&] { EXPECT_EQ(properties.merge, 0); }},
        {"properties: blank", {}, propertiesWith("   "), 0, {blank}, {}},
        {"properties: a name in use with a blank", {{merge, QMessageBox::No}}, propertiesWith("D"), 0, {merge}, {}},
        {"properties: a new name", {}, propertiesWith("C"), QDialog::Accepted, {}, [&] { EXPECT_EQ(properties.merge, 0); }},
        {"create: add to B, cancelled", {{addTo, QMessageBox::Cancel}}, createWith(" B"), 0, {addTo}, {}},
        {"create: add to B", {{addTo, QMessageBox::Ok}}, createWith("B "), QDialog::Accepted, {addTo},
         [&] { EXPECT_EQ(create.selectedIndex, 1); }},
        {"create: a new envelope", {}, createWith("C"), QDialog::Accepted, {},
         [&] { EXPECT_EQ(create.selectedIndex, -1); }},
        {"create: an empty name is refused", {}, createWith("  "), 0, {blank}, {}},
        {"create: add to a name in use with a blank", {{addToD, QMessageBox::Ok}}, createWith("D"), QDialog::Accepted,
         {addToD}, [&] { EXPECT_EQ(create.selectedIndex, 2); }},
        {"retag: existing envelope, the new name unused", {}, retagWith(false, "A"), QDialog::Accepted, {},
         [&] { EXPECT_EQ(retag.createNew, 0); EXPECT_EQ(retag.existingIndex, 0); }},
        {"retag: a new envelope of a name in use", {}, retagWith(true, " A "), 0, {retagUsed}, {}},
        {"retag: a new envelope without a name", {}, retagWith(true, "  "), 0, {blank}, {}},
        {"retag: existing envelope, the new name empty", {}, retagWith(false, ""), QDialog::Accepted, {}, {}},
        {"retag: a new envelope", {}, retagWith(true, " Deep "), QDialog::Accepted, {},
         [&] { EXPECT_EQ(retag.createNew, 1); EXPECT_EQ(retag.newName, QStringLiteral("Deep")); }},
        {"figure: differs only in case", {}, figureWith("pit"), QDialog::Accepted, {}, {}},
        {"figure: in use", {}, figureWith(" Pit "), 0, {figureUsed}, {}},
        {"cone: blanks only", {}, coneWith("   "), 0, {coneBlank}, {}},
        {"cone: in use", {}, coneWith("Cone"), 0, {coneUsed}, {}},
        {"cone: a new name", {}, coneWith(" Cone 2 "), QDialog::Accepted, {},
         [&] { EXPECT_EQ(cone.name, QStringLiteral("Cone 2")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one row, so the recorded messages are those of that row alone.
        BoxAnswers answers(c.answers);
        EXPECT_EQ(c.run(), c.result);
        EXPECT_EQ(answers.messages, c.messages);
        // Calling an empty std::function would throw, hence the test before the call.
        if (c.check)
            c.check();
    }
    // Reached even when a row fails, because EXPECT checks do not leave the function.
    theFigureSet() = figuresBefore;
}

// Every form of a name in use, whatever a user cannot see at its ends, is
// that name in each dialog that names an envelope, a contour, a figure or a
// cone; a name with a no-break space inside is another name.
TEST(NamingDialogsTest, aNameInUseIsInUseWithWhateverBlanksAtItsEnds)
{
    // "Ore" stands at index 1 and not 0, so a selected index of 1 below shows a real match and not
    // a value left at zero.
    const QStringList existing = {QStringLiteral("A"), QStringLiteral("Ore")};
    const QString addTo = QStringLiteral("Add this contour to Envelope Ore?");
    CEnvelopePropertiesDialog properties;
    properties.existingNames = existing;
    CCreateEnvelopeDialog create;
    create.existingNames = existing;
    CContourRetagDialog retag;
    retag.existingNames = existing;
    CCreateFigureDlg figure;
    CCreateConeDialog cone;
    cone.existingNames = {QStringLiteral("Ore")};
    const FigureSet figuresBefore = theFigureSet();
    theFigureSet().figures.resize(1);
    theFigureSet().figures[0].name = "Ore";

    std::vector<NameForm> forms = NameForms("Ore");
    // The two bytes C2 A0 are the no-break space in UTF-8. It stands between letters, so trimming
    // the ends cannot remove it and the name stays different from "Ore".
    forms.push_back({"the name with a no-break space inside", "O\xC2\xA0re"});
    for (const NameForm& form : forms) {
        SCOPED_TRACE(form.what);
        const QString typed = QString::fromStdString(form.text);
        // Each form counts as the name in use except the one added above.
        const bool inUse = form.text.find("O\xC2\xA0re") == std::string::npos;
        // The name a dialog must hold after OK: "Ore" with its ends stripped, or the typed text
        // unchanged when the blank is inside.
        const QString made = inUse ? QStringLiteral("Ore") : QString::fromStdString("O\xC2\xA0re");
        {
            // Yes is answered, so the dialog closes for a taken name and for a new one alike; the
            // recorded question and the resulting name tell the two apart.
            BoxAnswers answers({{merge, QMessageBox::Yes}});
            properties.OnInitDialog();
            properties.m_name->setText(typed);
            EXPECT_EQ(pressOk(properties), QDialog::Accepted);
            EXPECT_EQ(answers.messages, inUse ? QStringList{merge} : QStringList{});
            EXPECT_EQ(properties.name, made);
        }
        {
            BoxAnswers answers({{addTo, QMessageBox::Ok}});
            create.OnInitDialog();
            create.m_name->setEditText(typed);
            EXPECT_EQ(pressOk(create), QDialog::Accepted);
            EXPECT_EQ(answers.messages, inUse ? QStringList{addTo} : QStringList{});
            // A match gives the position of "Ore" in the list, a new name gives -1.
            EXPECT_EQ(create.selectedIndex, inUse ? 1 : -1);
            EXPECT_EQ(create.name, made);
        }
        {
            // From here on a taken name is refused and not asked about, so the result changes too:
            // 0 for a dialog still open, Accepted for the name with the inner blank.
            BoxAnswers answers({});
            retag.OnInitDialog();
            retag.m_createNew->click();
            retag.m_newName->setText(typed);
            EXPECT_EQ(pressOk(retag), inUse ? 0 : QDialog::Accepted);
            EXPECT_EQ(answers.messages, inUse ? QStringList{retagUsed} : QStringList{});
        }
        {
            // Checked against the single figure "Ore" placed in the process-wide set above.
            BoxAnswers answers({});
            figure.OnInitDialog();
            figure.m_name->setText(typed);
            EXPECT_EQ(pressOk(figure), inUse ? 0 : QDialog::Accepted);
            EXPECT_EQ(answers.messages, inUse ? QStringList{figureUsed} : QStringList{});
        }
        {
            BoxAnswers answers({});
            cone.OnInitDialog();
            cone.m_name->setText(typed);
            EXPECT_EQ(pressOk(cone), inUse ? 0 : QDialog::Accepted);
            EXPECT_EQ(answers.messages, inUse ? QStringList{coneUsed} : QStringList{});
        }
    }
    theFigureSet() = figuresBefore;
}

TEST(NamingDialogsTest, colourAndEnablingFollowTheChoices)
{
    // The block loader's envelope is light grey and keeps that colour.
    CEnvelopePropertiesDialog properties;
    // A colour unlike the expected grey, so that the checks below show OnInitDialog replacing it
    // because colourFixed is set.
    properties.colour = QColor(1, 2, 3);
    properties.colourFixed = 1;
    properties.OnInitDialog();
    EXPECT_EQ(properties.colour, QColor(200, 200, 200));
    EXPECT_EQ(properties.m_swatch->color(), QColor(200, 200, 200));
    EXPECT_FALSE(properties.m_select->isEnabled());

    // "Retag Contour" opens on a new black "NewEnvelope" of the project's
    // density, the list enabled; the radio buttons swap the enabling.
    const double savedDensity = theProjectSettings().m_dDefaultSG;
    // The density is a project-wide setting; the old value goes back once the retag checks are
    // done.
    theProjectSettings().m_dDefaultSG = 2.65;
    CContourRetagDialog retag;
    // Set to a shade other than black, so a black swatch can only come from OnInitDialog.
    retag.colour = QColor(9, 9, 9);
    retag.existingNames = {QStringLiteral("A")};
    retag.OnInitDialog();
    EXPECT_EQ(retag.m_newName->text(), QStringLiteral("NewEnvelope"));
    EXPECT_DOUBLE_EQ(retag.m_density->value(), 2.65);
    EXPECT_EQ(retag.m_swatch->color(), QColor(0, 0, 0));
    EXPECT_TRUE(retag.m_existing->isEnabled());
    EXPECT_FALSE(retag.m_newName->isEnabled());
    EXPECT_FALSE(retag.m_select->isEnabled());
    // click() behaves like the user's click: it moves the choice within the radio group and sends
    // the signals that swap the enabling.
    retag.m_createNew->click();
    EXPECT_FALSE(retag.m_existing->isEnabled());
    EXPECT_TRUE(retag.m_newName->isEnabled());
    EXPECT_TRUE(retag.m_select->isEnabled());
    theProjectSettings().m_dDefaultSG = savedDensity;

    // "Select Colour..." of a cone follows the colour-table box, and the
    // colour chosen shows in the swatch.
    CCreateConeDialog cone;
    cone.colourByTable = 1;
    cone.OnInitDialog();
    // The button is enabled right after OnInitDialog although colourByTable is 1. From then on
    // each click on the box sets it: off enables the button, on disables it.
    EXPECT_TRUE(cone.m_select->isEnabled());
    cone.m_byTable->click();
    EXPECT_EQ(cone.colourByTable, 0);
    EXPECT_TRUE(cone.m_select->isEnabled());
    cone.m_byTable->click();
    EXPECT_EQ(cone.colourByTable, 1);
    EXPECT_FALSE(cone.m_select->isEnabled());
    // Turns the table off again, since click() on a disabled button does nothing and the colour
    // dialog below would not open.
    cone.m_byTable->click();
    {
        // The colour dialog is modal and holds up the click below until it closes, so the answerer
        // must exist before that click.
        ModalAnswerer answer([](QWidget* w) {
            if (auto* dialog = qobject_cast<QColorDialog*>(w)) {
                dialog->setCurrentColor(QColor(10, 20, 30));
                dialog->accept();
            }
        });
        cone.m_select->click();
    }
    EXPECT_EQ(cone.colour, QColor(10, 20, 30));
    EXPECT_EQ(cone.m_swatch->color(), QColor(10, 20, 30));

    // "Create Figure": the groups of the collection, type Normal, and the
    // blanks gone once the name loses the focus.
    FigureSet saved = theFigureSet();
    theFigureSet().groups = {"North", "South"};
    CCreateFigureDlg figure;
    // Type 1 is the one that OnInitDialog shows as Normal.
    figure.figureType = 1;
    figure.OnInitDialog();
    EXPECT_EQ(figure.m_group->count(), 2);
    EXPECT_TRUE(figure.m_normal->isChecked());
    figure.m_name->setText(QStringLiteral("  pit 3  "));
    // The dialog is not shown and has no real focus to lose, so the event is delivered by hand.
    // sendEvent handles it before returning, which lets the event live on the stack.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(figure.m_name, &leave);
    EXPECT_EQ(figure.m_name->text(), QStringLiteral("pit 3"));
    // Leaving the field updates the dialog's own name as well as the text shown, without OK being
    // pressed.
    EXPECT_EQ(figure.name, QStringLiteral("pit 3"));
    theFigureSet() = saved;
}
