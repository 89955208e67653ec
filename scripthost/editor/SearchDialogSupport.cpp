// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/editor/SearchDialogSupport.h"

#include "scripthost/editor/ScintillaWindow.h"

#include <QComboBox>

namespace scriptel {

// Offers the small steps of a search dialog as free functions that keep no state: options combined
// into one flag word, a history listed newest first, and a selection put into the edit field.
int searchFlagsFor(bool wholeWord, bool matchCase, bool regularExpression)
{
    int flags = 0;
    if (wholeWord)
        flags |= ScintillaWindow::kWholeWord;
    if (matchCase)
        flags |= ScintillaWindow::kMatchCase;
    if (regularExpression)
        flags |= ScintillaWindow::kRegularExpression;
    return flags;
}

void fillNewestFirst(QComboBox* combo, const std::vector<std::string>& history)
{
    for (auto entry = history.rbegin(); entry != history.rend(); ++entry)
        combo->addItem(QString::fromStdString(*entry));
}

void takeOneLineSelection(QComboBox* combo, const std::string& selection)
{
    // An empty selection passes this test too and clears the field.
    if (selection.find_first_of("\r\n") == std::string::npos)
        combo->setEditText(QString::fromStdString(selection));
}

} // namespace scriptel
