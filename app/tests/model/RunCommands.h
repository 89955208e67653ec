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
#include <QTest>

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

// The control of a number that a shown page shows, null when it shows none.
template <typename Control>
Control* ShownOnPage(QWidget& page, int id)
{
    for (Control* c : page.findChildren<Control*>(QString::number(id)))
        if (c->isVisible())
            return c;
    return nullptr;
}

// The names chosen on a shown envelopes or seams page, in order, as a user
// moves them with the mouse: every chosen name clicked and "Remove >>"
// pressed first, then each name clicked in "Not Selected" and "<< Estimate"
// pressed. With none, the page shows "Entire Model". False, with the
// failure noted, when the page shows no lists or a name is not offered.
inline bool ChooseOnPage(CEstimateSelectionPage& page, const std::vector<std::string>& names)
{
    auto* chosen = ShownOnPage<QListWidget>(page, 1075);
    auto* other = ShownOnPage<QListWidget>(page, 1111);
    auto* remove = ShownOnPage<QWidget>(page, 1108);
    auto* estimate = ShownOnPage<QWidget>(page, 1109);
    if (!chosen || !other || !remove || !estimate) {
        ADD_FAILURE() << "the page \"" << page.caption() << "\" shows no lists";
        return false;
    }
    const auto click = [](QListWidget* list, QListWidgetItem* item) {
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    };
    const QString entire = QString::fromUtf8(CEstimateSelectionPage::kEntireModel);
    for (int left = chosen->count(); left > 0 && chosen->item(0)->text() != entire; --left) {
        click(chosen, chosen->item(0));
        QTest::mouseClick(remove, Qt::LeftButton);
    }
    for (const std::string& name : names) {
        const QList<QListWidgetItem*> found = other->findItems(QString::fromStdString(name), Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << name;
        if (found.isEmpty())
            return false;
        click(other, found.front());
        QTest::mouseClick(estimate, Qt::LeftButton);
    }
    return true;
}

} // namespace run_commands
