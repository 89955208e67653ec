// SPDX-License-Identifier: GPL-3.0-or-later
#include "../ScriptTestSupport.h"

#include "scripthost/controls/CRuntimeDialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimeEdit>

#include <typeinfo>

using namespace scriptel;

namespace {

// Exercises a dialog that is assembled at run time: controls are added by class name or kind,
// Build() turns them into widgets, and DoModal() shows them until a button ends it. The tests
// follow that order, because layout, ids and kinds can be read from the items, while Control() is
// asked for a widget after Build(). Values travel through bindings that hold pointers to the
// caller's variables, read when the dialog is shown and written back on OK. Settings such as
// SetStandardButtons() come before Build(), which otherwise appends its own OK and Cancel.
TEST(RuntimeDialog, theExtentCoversTheControlsWithAMargin)
{
    CRuntimeDialog dialog(nullptr);
    const DialogRect control{7, 7, 200, 100};
    const DialogRect ok{56, 106, 106, 120};
    const DialogRect cancel{110, 106, 160, 120};
    dialog.AddControlByClass("EDIT", "", 0, 0, &control);
    dialog.AddControlByKind(CRuntimeDialogItem::KindButton, "OK", 0, 0, &ok, {}, kIdOk);
    dialog.AddControlByKind(CRuntimeDialogItem::KindButton, "Cancel", 0, 0, &cancel, {}, kIdCancel);
    EXPECT_EQ(dialog.ExtentX(), 0);
    EXPECT_EQ(dialog.ExtentY(), 0);
    // The margin is 5 units beyond the furthest edges: the edit's right edge 200 gives 205, and
    // the buttons' bottom edge 120 gives 125. The origin stays at 0 although the leftmost control
    // starts at 7.
    EXPECT_EQ(dialog.ExtentWidth(), 205);
    EXPECT_EQ(dialog.ExtentHeight(), 125);
    dialog.SetStandardButtons(false);
    dialog.Build();
    EXPECT_EQ(dialog.size(), dialog.MapDialogRect({0, 0, 205, 125}).size());
    EXPECT_EQ(dialog.Items().size(), 3u) << "no standard buttons were added";
}

TEST(RuntimeDialog, controlsWithoutRectanglesStackDown)
{
    CRuntimeDialog dialog(nullptr);
    dialog.AddControlByClass("STATIC", "a", 0, 0);
    dialog.AddControlByClass("EDIT", "b", 0, 0);
    const DialogRect given{30, 40, 50, 60};
    dialog.AddControlByClass("EDIT", "c", 0, 0, &given);
    dialog.AddControlByKind(CRuntimeDialogItem::KindEdit, "d", 0, 0);
    // Held by reference, so the same name also shows the two buttons that Build() appends below.
    const auto& items = dialog.Items();
    // Default rows are 12 units high and start at 10. A control added by class is 260 wide, one
    // added by kind is 110 wide, as the fourth item shows.
    EXPECT_EQ(items[0]->rect, (DialogRect{10, 10, 270, 22}));
    EXPECT_EQ(items[1]->rect, (DialogRect{10, 22, 270, 34}));
    EXPECT_EQ(items[2]->rect, given);
    EXPECT_EQ(items[3]->rect, (DialogRect{10, 46, 120, 58})) << "a given rectangle still takes its row";
    EXPECT_EQ(items[3]->className, "EDIT");

    // The standard buttons go below, 6 units further down.
    dialog.Build();
    ASSERT_EQ(items.size(), 6u);
    // The last row ends at 58, so the buttons start at 58 + 6 = 64. They are 50 by 14 units with a
    // gap of 5, which puts Cancel at 60 + 5 = 65.
    EXPECT_EQ(items[4]->rect, (DialogRect{10, 64, 60, 78}));
    EXPECT_EQ(items[5]->rect, (DialogRect{65, 64, 115, 78}));
    EXPECT_EQ(items[5]->caption, "Cancel");
    EXPECT_EQ(static_cast<QPushButton*>(dialog.Control(kIdCancel))->text(), "Cancel");
}

TEST(RuntimeDialog, idsOfZeroCountAcrossDialogs)
{
    CRuntimeDialog first(nullptr);
    CRuntimeDialog second(nullptr);
    const int32_t a = first.AddControlByClass("EDIT", "", 0, 0);
    const int32_t b = second.AddControlByClass("EDIT", "", 0, 0);
    const int32_t c = first.AddControlByClass("EDIT", "", 0, 0, nullptr, {}, 77);
    // A lower bound and not an exact id, because the counter is shared by the dialogs of the
    // process and other tests may have advanced it.
    EXPECT_GE(a, 1024);
    EXPECT_EQ(b, a + 1);
    // A nonzero id is taken as given and returned unchanged.
    EXPECT_EQ(c, 77);
}

TEST(RuntimeDialog, classNamesMapToKindsAndWidgets)
{
    struct Case {
        const char* name;
        uint32_t style;
        int kind;
        // A reference is enough here, since type_info objects live until the program ends.
        const std::type_info& widget;
    };
    // For BUTTON the style picks the widget while the kind stays 128. EDITX still counts as an
    // edit, so the name may run on after the class, but a shortened name such as Sys matches
    // nothing and gets kind 0.
    const Case cases[] = {
        {"BUTTON", 0x3, 128, typeid(QCheckBox)},
        {"BUTTON", 0x9, 128, typeid(QRadioButton)},
        {"BUTTON", 0x0, 128, typeid(QPushButton)},
        {"EDIT", 0, 129, typeid(QLineEdit)},
        {"EDITX", kStyleEditMultiLine, 129, typeid(QPlainTextEdit)},
        {"STATIC", 0, 130, typeid(QLabel)},
        {"SysDateTimePick32", 0, 143, typeid(QDateEdit)},
        {"SysDateTimePick32", kStyleTimeFormat, 143, typeid(QTimeEdit)},
        {"edit", 0, 0, typeid(QLabel)}, // case counts; an unknown class shows its caption
        {"Sys", 0, 0, typeid(QLabel)},
    };
    CRuntimeDialog dialog(nullptr);
    dialog.SetStandardButtons(false);
    std::vector<int32_t> ids;
    for (const Case& c : cases)
        ids.push_back(dialog.AddControlByClass(c.name, "caption", c.style, 0));
    dialog.Build();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(dialog.Items()[i]->kind, cases[i].kind) << cases[i].name;
        ASSERT_NE(dialog.Control(ids[i]), nullptr) << cases[i].name;
        // Applied to a reference to a polymorphic type, typeid yields the dynamic type, so a base
        // or derived widget class would not pass as equal.
        const QWidget& control = *dialog.Control(ids[i]);
        EXPECT_EQ(typeid(control), cases[i].widget) << cases[i].name;
    }
    // 146 is the upper end of the known kinds; outside the range the class name is empty.
    EXPECT_EQ(CRuntimeDialogItem::ClassOfKind(146), "ComboBoxEx32");
    EXPECT_EQ(CRuntimeDialogItem::ClassOfKind(147), "");
    EXPECT_EQ(CRuntimeDialogItem::ClassOfKind(0), "");
}

// The dialog keeps pointers into this struct, so a Bound has to outlive the dialog it is bound to.
struct Bound {
    std::string text = "Pit A";
    std::string notes = "line 1";
    int32_t checked = 0;
    int32_t radio = 1;
    QDateTime when = QDateTime(QDate(2024, 5, 1), QTime(8, 30));
};

// A dialog with an edit, a multi-line edit, a check box, a group of three
// radio buttons and a date, bound to the values.
void fill(CRuntimeDialog& dialog, Bound& v)
{
    dialog.SetCaption("Pit");
    dialog.AddControlByClass("EDIT", "", 0, 0, nullptr, RuntimeBinding::OfText(&v.text), 100);
    dialog.AddControlByClass("EDIT", "", kStyleEditMultiLine, 0, nullptr, RuntimeBinding::OfText(&v.notes), 101);
    dialog.AddControlByClass("BUTTON", "Final", 3, 0, nullptr, RuntimeBinding::OfInteger(&v.checked), 102);
    // The group style starts the radio group, and its binding serves the whole group with a
    // zero-based index. The two buttons after it therefore carry no binding of their own.
    dialog.AddControlByClass("BUTTON", "One", 9 | kStyleGroup, 0, nullptr, RuntimeBinding::OfInteger(&v.radio), 103);
    dialog.AddControlByClass("BUTTON", "Two", 9, 0, nullptr, {}, 104);
    dialog.AddControlByClass("BUTTON", "Three", 9, 0, nullptr, {}, 105);
    dialog.AddControlByClass("SysDateTimePick32", "", 0, 0, nullptr, RuntimeBinding::OfDateTime(&v.when), 106);
}

TEST(RuntimeDialog, okWritesTheBoundValuesAndCancelLeavesThem)
{
    for (const bool ok : {false, true}) {
        Bound v;
        CRuntimeDialog dialog(nullptr);
        fill(dialog, v);
        std::string shownText;
        bool shownRadio = false;
        // Registered before DoModal(), which does not return until the handler has clicked a
        // button. The casts are unchecked, so the ids must match the control types that fill()
        // creates.
        onNextModal([&](QWidget* modal) {
            auto* d = static_cast<CRuntimeDialog*>(modal);
            EXPECT_EQ(d->windowTitle(), "Pit");
            auto* edit = static_cast<QLineEdit*>(d->Control(100));
            shownText = edit->text().toStdString();
            shownRadio = static_cast<QRadioButton*>(d->Control(104))->isChecked();
            edit->setText("Pit B");
            static_cast<QPlainTextEdit*>(d->Control(101))->setPlainText("line 2");
            static_cast<QCheckBox*>(d->Control(102))->setChecked(true);
            static_cast<QRadioButton*>(d->Control(105))->setChecked(true);
            static_cast<QDateEdit*>(d->Control(106))->setDate(QDate(2025, 2, 3));
            static_cast<QPushButton*>(d->Control(ok ? kIdOk : kIdCancel))->click();
        });
        EXPECT_EQ(dialog.DoModal(), ok ? kIdOk : kIdCancel);
        EXPECT_EQ(shownText, "Pit A");
        EXPECT_TRUE(shownRadio) << "the bound index checks the second of the group";
        if (ok) {
            EXPECT_EQ(v.text, "Pit B");
            EXPECT_EQ(v.notes, "line 2");
            // A ticked box is written as 2, the value of Qt::Checked, and not as 1.
            EXPECT_EQ(v.checked, 2);
            // Button 105 is the third of the group, hence index 2.
            EXPECT_EQ(v.radio, 2);
            EXPECT_EQ(v.when, QDateTime(QDate(2025, 2, 3), QTime(8, 30))) << "the time of day stays";
        } else {
            const Bound untouched;
            EXPECT_EQ(v.text, untouched.text);
            EXPECT_EQ(v.notes, untouched.notes);
            EXPECT_EQ(v.checked, untouched.checked);
            EXPECT_EQ(v.radio, untouched.radio);
            EXPECT_EQ(v.when, untouched.when);
        }
    }
}

TEST(RuntimeDialog, aLentControlIsTheLiveControlAndOtherButtonsReachTheCaller)
{
    // Declared outside the inner scope so that it outlives the dialog. A Qt parent deletes its
    // children, so the dialog has to give this stack object back before it is destroyed.
    QLineEdit lent;
    {
        CRuntimeDialog dialog(nullptr);
        dialog.SetStandardButtons(false);
        dialog.AddControlByClass("SysListView32", "", 0, 0, nullptr, RuntimeBinding::OfControl(&lent), 200);
        const int32_t extra = dialog.AddControlByClass("BUTTON", "Apply", 0, 0);
        dialog.Build();
        EXPECT_EQ(dialog.Control(200), &lent);
        EXPECT_EQ(lent.parentWidget(), &dialog);
        // A spy records emissions from its creation on, so it is set up before the click.
        QSignalSpy spy(&dialog, &CRuntimeDialog::commandSent);
        static_cast<QPushButton*>(dialog.Control(extra))->click();
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), extra);
    }
    EXPECT_EQ(lent.parentWidget(), nullptr) << "the caller's control outlives the dialog";
}

} // namespace
