// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "../ModalHelper.h"
#include "EstimationFixture.h"

#include "model/ClassificationSettingsSheet.h"
#include "model/EstimationSettingsSheet.h"
#include "shell/CQuarrixDoc.h"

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

} // namespace run_commands
