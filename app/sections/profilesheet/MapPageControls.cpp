// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/profilesheet/MapPageControls.h"

#include "dialogs/ValidationMessage.h"
#include "project/CColorTable.h"

namespace mappage {

// Checks text lengths against limits and supplies the colour table choices for the map profile
// pages. The length check stops at the first text that is too long.
bool textsFit(QWidget* page, const std::vector<std::pair<int, int>>& limits)
{
    for (const auto& [number, most] : limits) {
        auto* e = page->findChild<QLineEdit*>(id(number));
        // A number without an edit on the page is skipped, and a text of exactly the limit passes.
        if (!e || e->text().size() <= most)
            continue;
        dialtrix::showValidationMessage(page, "Please enter no more than " + std::to_string(most) + " characters.");
        e->setFocus();
        e->selectAll();
        return false;
    }
    return true;
}

QStringList colourTableItems()
{
    QStringList items{QStringLiteral("None")};
    for (const std::string& name : theColorTable().m_strTableNames)
        items << QString::fromStdString(name);
    return items;
}

} // namespace mappage
