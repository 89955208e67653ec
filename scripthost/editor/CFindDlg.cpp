// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/editor/CFindDlg.h"

#include "scripthost/editor/CEditorDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace scriptel {

// Lays out a find dialog from widgets that the SearchDialog base has already made, so the body
// places them without creating them. initialise then fills the search box, first from the editor's
// history and then from the current selection.
CFindDlg::CFindDlg(CEditorDlg* editor)
    : SearchDialog(editor, QStringLiteral("Search"), QStringLiteral("Close"), QStringLiteral("&Previous Match"))
{
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_close);
    buttons->addWidget(m_next);
    buttons->addWidget(m_previous);
    buttons->addStretch();

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Search for:"), this), 0, 0);
    layout->addWidget(m_searchCombo, 1, 0);
    layout->addWidget(m_options, 2, 0);
    // Starts at row 0, column 1 and spans three rows, beside label, combo and options.
    layout->addLayout(buttons, 0, 1, 3, 1);
}

void CFindDlg::initialise(const std::string& selection)
{
    fillNewestFirst(m_searchCombo, m_editor->searchHistory());
    takeOneLineSelection(m_searchCombo, selection);
}

} // namespace scriptel
