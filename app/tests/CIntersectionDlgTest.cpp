// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CIntersectionDlg.h"
#include "project/TagSyncSource.h"

#include <gtest/gtest.h>

#include <QComboBox>

namespace {

// Checks that the envelope dialog fills its list from the tag-sync source registered when it is
// constructed, and stores the chosen name on accept.
class TwoEnvelopes : public TagSyncSource {
public:
    std::vector<std::string> EnvelopeNames() const override { return {"Pit", "Vein"}; }
    std::vector<std::string> SeamNames() const override { return {"Outside All Seams"}; }
    void ForEachCompositeUserTag(const std::function<void(std::int32_t&)>&) override {}
};

} // namespace

TEST(CIntersectionDlgTest, listsTheEnvelopesAndReturnsTheChosenOne)
{
    TwoEnvelopes collections;
    SetTagSyncSource(&collections);
    CIntersectionDlg dlg;
    // Cleared before OnInitDialog, so the dialog must have taken the source in its constructor;
    // the second dialog is built without one and ends with an empty name.
    SetTagSyncSource(nullptr);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select Envelope"));
    ASSERT_EQ(dlg.envelopeList()->count(), 2);
    EXPECT_EQ(dlg.envelopeList()->currentText(), QStringLiteral("Pit"));
    dlg.envelopeList()->setCurrentIndex(1);
    dlg.accept();
    EXPECT_EQ(dlg.m_strEnvelope, "Vein");

    CIntersectionDlg none;
    none.OnInitDialog();
    none.accept();
    EXPECT_EQ(none.m_strEnvelope, "");
}
