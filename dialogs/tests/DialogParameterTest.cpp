// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptTestSupport.h"

#include "dialogs/DialogParameter.h"
#include "dialogs/DialtrixResources.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DialogParameterTest, okTakesANumberAndCancelKeepsTheResult)
{
    struct Case {
        const char* what;
        std::vector<const char*> entries; // typed one after the other, OK after each
        bool cancelAtEnd;
        int result;
        double value;
        int messages;
    };
    // Blanks around a number are accepted, so " 1e3 " gives 1000. A decimal comma is not: "12,5"
    // brings up the message, and after Cancel the result is still the 7.25 the dialog began with.
    const std::vector<Case> cases = {
        {"a number", {"2.5"}, false, dialtrix::IDOK, 2.5, 0},
        {"not a number first", {"abc", " 1e3 "}, false, dialtrix::IDOK, 1000.0, 1},
        {"cancel after a refusal", {"12,5"}, true, dialtrix::IDCANCEL, 7.25, 1},
        {"cancel at once", {}, true, dialtrix::IDCANCEL, 7.25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogParameter dialog(7.25, "Thickness", "Enter the thickness");
        std::string shown;
        std::string label;
        std::string title;
        std::vector<std::string> messages;
        bool stillOpen = true;
        // Runs while DoModal() is waiting, so what it sees is copied into the locals above and
        // compared after the dialog has closed.
        onNextModal([&](QWidget* modal) {
            auto* parameter = dynamic_cast<DialogParameter*>(modal);
            ASSERT_NE(parameter, nullptr);
            shown = parameter->valueEdit()->text().toStdString();
            label = parameter->labelControl()->text().toStdString();
            title = parameter->windowTitle().toStdString();
            for (const char* entry : c.entries) {
                // The refusal is a message box of its own; answer it first.
                onNextModal([&messages](QWidget* box) {
                    // The cast makes the handler act on a message box only and leave any other
                    // modal widget alone.
                    if (auto* message = qobject_cast<QMessageBox*>(box)) {
                        messages.push_back(message->text().toStdString());
                        message->accept();
                    }
                });
                parameter->valueEdit()->setText(QString::fromLatin1(entry));
                // A refused entry opens its message box inside this click, which is why the
                // handler has to be registered first.
                parameter->okButton()->click();
            }
            // Read before Cancel is pressed, because afterwards the dialog is hidden in any case.
            // It is checked only for the cases that end with Cancel.
            stillOpen = parameter->isVisible();
            if (c.cancelAtEnd)
                parameter->cancelButton()->click();
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(shown, "7.25");
        EXPECT_EQ(label, "Enter the thickness");
        EXPECT_EQ(title, "Thickness");
        // Exact comparison works because 2.5, 1000 and 7.25 all have exact binary values.
        EXPECT_EQ(dialog.m_result, c.value);
        EXPECT_EQ(dialog.m_initial, 7.25) << "the initial value stays";
        EXPECT_EQ(static_cast<int>(messages.size()), c.messages);
        for (const std::string& m : messages)
            EXPECT_EQ(m, "Please enter a number.");
        if (c.cancelAtEnd) {
            EXPECT_TRUE(stillOpen) << "a refused entry keeps the dialog open";
        }
    }
}

} // namespace
