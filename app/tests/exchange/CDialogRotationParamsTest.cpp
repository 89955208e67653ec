// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/CDialogRotationParams.h"

#include "project/CParamsRotation.h"

#include "../ModalHelper.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Runs the dialog on the rotation: the entries typed, then OK (as often as
// it stays open) or Cancel; the rotation is written back only after OK.
int RunRotation(CParamsRotation& rotation, const std::vector<std::pair<int, const char*>>& typed, bool ok, QStringList* messages)
{
    CDialogRotationParams dialog;
    dialog.FromRotation(rotation);
    bool answered = false;
    ModalAnswerer answers([&](QWidget* w) {
        if (w != &dialog || answered)
            return;
        answered = true;
        QTimer::singleShot(0, &dialog, [&] {
            for (const auto& [edit, text] : typed) {
                if (edit == 6)
                    dialog.m_inverse->setChecked(true);
                else
                    dialog.m_edits[edit]->setText(QString::fromLatin1(text));
            }
            if (!ok) {
                dialog.reject();
                return;
            }
            static_cast<QDialog&>(dialog).accept();
            if (dialog.isVisible()) {
                // Refused: an angle within range, then OK again.
                dialog.m_edits[0]->setText(QStringLiteral("-360"));
                static_cast<QDialog&>(dialog).accept();
            }
        });
    });
    const int result = dialog.DoModal();
    if (result == QDialog::Accepted)
        dialog.ToRotation(rotation);
    if (messages)
        *messages = answers.messages;
    return result;
}

} // namespace

TEST(CDialogRotationParams, OkWritesInverseAnglesAndCentre)
{
    CParamsRotation rotation;
    rotation.SetAngles(10.0, 20.0, 30.0);
    rotation.SetCentre(DPoint3D(1.0, 2.0, 3.0));
    QStringList messages;
    ASSERT_EQ(RunRotation(rotation, {{0, "45"}, {2, "-90.5"}, {4, "2500.25"}, {6, ""}}, true, &messages), QDialog::Accepted);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(rotation.IsInverse());
    EXPECT_EQ(rotation.GetTheta(), 45.0);
    EXPECT_EQ(rotation.GetPhi(), 20.0);
    EXPECT_EQ(rotation.GetPsi(), -90.5);
    EXPECT_EQ(rotation.GetCentre().y, 2500.25);
    EXPECT_EQ(rotation.GetCentre().z, 3.0);
}

TEST(CDialogRotationParams, CancelAndRefusedAnglesChangeNothing)
{
    CParamsRotation rotation;
    rotation.SetAngles(10.0, 20.0, 30.0);
    ASSERT_EQ(RunRotation(rotation, {{0, "45"}, {6, ""}}, false, nullptr), QDialog::Rejected);
    EXPECT_FALSE(rotation.IsInverse());
    EXPECT_EQ(rotation.GetTheta(), 10.0);

    // An angle past 360 is refused with the standard message; the second
    // OK takes -360 and the other entries as typed.
    QStringList messages;
    ASSERT_EQ(RunRotation(rotation, {{0, "360.5"}, {1, "12"}}, true, &messages), QDialog::Accepted);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("360")));
    EXPECT_EQ(rotation.GetTheta(), -360.0);
    EXPECT_EQ(rotation.GetPhi(), 12.0);
}
