// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "../ModalHelper.h"
#include "EstimationFixture.h"

#include "model/CEstimateSelectionPage.h"
#include "model/ClassificationSettingsSheet.h"
#include "model/EstimationSettingsSheet.h"
#include "shell/CQuarrixDoc.h"

#include <QListWidget>
#include <QStringList>

#include <string>
#include <vector>

// The estimation's and the classification's commands as a user reaches
// them: each run with what it shows noted, each settings sheet confirmed
// with OK as it stands.
namespace run_commands {

inline std::vector<std::string> Texts(const QStringList& list)
{
    std::vector<std::string> out;
    for (const QString& line : list)
        out.push_back(line.toStdString());
    return out;
}

// "Estimate Blocks": the messages it showed.
inline std::vector<std::string> EstimateBlocks(CQuarrixDoc& doc)
{
    RecordingProgress progress;
    ModalAnswerer answer;
    doc.OnEstimateBlocks();
    return Texts(answer.messages);
}

// "Classify Blocks": the messages it showed.
inline std::vector<std::string> ClassifyBlocks(CQuarrixDoc& doc)
{
    ModalAnswerer answer;
    doc.OnClassifyBlocks();
    return Texts(answer.messages);
}

inline void ConfirmEstimationSettings(CQuarrixDoc& doc)
{
    doc.m_runEstimationSettings = [](EstimationSettingsSheet& s) { return s.sheet.pressOk(); };
    doc.OnEstimationSettings();
}

inline void ConfirmClassificationSettings(CQuarrixDoc& doc)
{
    doc.m_runClassificationSettings = [](ClassificationSettingsSheet& s) { return s.sheet.pressOk(); };
    doc.OnClassificationSettings();
}

// A shown seams (or envelopes) page made to choose these names, in this
// order, as a user moves them: every chosen name removed first, then each
// name taken from "Not Selected". With none, the page shows "Entire Model".
// False, with the failure noted, when a name is not offered.
inline bool ChooseOnPage(CEstimateSelectionPage& page, const std::vector<std::string>& names)
{
    const QString entire = QString::fromUtf8(CEstimateSelectionPage::kEntireModel);
    while (page.m_chosenList->count() > 0 && page.m_chosenList->item(0)->text() != entire) {
        page.m_chosenList->setCurrentRow(0);
        page.OnRemove();
    }
    for (const std::string& name : names) {
        const QList<QListWidgetItem*> found = page.m_otherList->findItems(QString::fromStdString(name), Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << name;
        if (found.isEmpty())
            return false;
        page.m_otherList->setCurrentItem(found.front());
        page.OnEstimate();
    }
    return true;
}

} // namespace run_commands
