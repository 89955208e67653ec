// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/editor/CReplaceDlg.h"

#include "scripthost/editor/CEditorDlg.h"
#include "scripthost/editor/ScintillaWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace scriptel {

// Extends the shared search dialog with a replacement text, a selection-only option and two
// replace buttons. The editor does the replacing and owns both histories; this dialog hands it the
// flags and texts and mirrors new history entries in its combos. maySearch records the direction
// of a search, and onReplace later goes on in that direction.
CReplaceDlg::CReplaceDlg(CEditorDlg* editor)
    : SearchDialog(editor, QStringLiteral("Search and replace"), QStringLiteral("&Close"),
                   QStringLiteral("&Previous match"))
{
    m_replaceCombo = makeCombo(this);
    // Joins the options box the base built, whose layout must already exist.
    m_selectionOnly = new QCheckBox(QStringLiteral("Replace in selection only"), m_options);
    m_options->layout()->addWidget(m_selectionOnly);
    m_replace = new QPushButton(QStringLiteral("&Replace"), this);
    m_replaceAll = new QPushButton(QStringLiteral("Replace &All"), this);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_close, m_replace, m_replaceAll, m_next, m_previous})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Search for:"), this), 0, 0);
    layout->addWidget(m_searchCombo, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Replace with:"), this), 2, 0);
    layout->addWidget(m_replaceCombo, 3, 0);
    layout->addWidget(m_options, 4, 0);
    layout->addLayout(buttons, 0, 1, 5, 1);
    // Tab as the window reads: both texts, the options, then the buttons
    // from the top (the replace fields were made after the search's).
    QWidget* order[] = {m_searchCombo, m_replaceCombo, m_matchCase, m_wholeWord, m_regularExpression,
                        m_selectionOnly, m_close, m_replace, m_replaceAll, m_next, m_previous};
    // Links each widget to the one before it, so the loop starts at the second entry.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_replace, &QPushButton::clicked, this, &CReplaceDlg::onReplace);
    connect(m_replaceAll, &QPushButton::clicked, this, &CReplaceDlg::onReplaceAll);
    // Inside a selection only Replace All makes sense.
    connect(m_selectionOnly, &QCheckBox::toggled, this, [this](bool on) {
        for (QPushButton* button : {m_next, m_previous, m_replace})
            button->setEnabled(!on);
    });
}

void CReplaceDlg::initialise(const std::string& selection)
{
    fillNewestFirst(m_searchCombo, m_editor->searchHistory());
    fillNewestFirst(m_replaceCombo, m_editor->replaceHistory());
    takeOneLineSelection(m_searchCombo, selection);
    takeOneLineSelection(m_replaceCombo, selection);
}

// Notes the direction even when it refuses the search, because onReplace reads m_forward. A
// forward search is refused while the selection-only box is ticked.
bool CReplaceDlg::maySearch(bool forward)
{
    m_forward = forward;
    return !forward || !m_selectionOnly->isChecked();
}

void CReplaceDlg::rememberSearch(const std::string& text)
{
    remember(true, text);
}

void CReplaceDlg::remember(bool search, const std::string& text)
{
    // Must be read before the add below, after which the history may no longer be empty.
    const bool hadEntries = !(search ? m_editor->searchHistory() : m_editor->replaceHistory()).empty();
    const bool added = search ? m_editor->addSearchHistory(text) : m_editor->addReplaceHistory(text);
    if (added && hadEntries) {
        QComboBox* combo = search ? m_searchCombo : m_replaceCombo;
        const QString current = combo->currentText();
        combo->insertItem(0, QString::fromStdString(text));
        // Puts back the text that stood in the field, whatever the insertion did to it.
        combo->setEditText(current);
    }
}

void CReplaceDlg::onReplace()
{
    m_editor->setSearchFlags(searchFlags());
    ScintillaWindow* window = m_editor->editorWindow();
    const int start = window->selectionStart();
    // Without a selection nothing is replaced, remembered or searched for.
    if (window->selectionEnd() == start)
        return;
    const std::string replacement = m_replaceCombo->currentText().toStdString();
    // The returned count moves the next search past the new text: with a start of 10 and 4
    // inserted, a forward search goes on from 14 and a backward one from 10.
    const int inserted = m_editor->replaceSelection(replacement);
    remember(false, replacement);
    // On in the direction of the last search, from either end of the text
    // just put in.
    window->goToPosition(m_forward ? start + inserted : start);
    search(m_forward);
}

void CReplaceDlg::onReplaceAll()
{
    // This local hides the inherited search method within the function.
    const std::string search = m_searchCombo->currentText().toStdString();
    const std::string replacement = m_replaceCombo->currentText().toStdString();
    m_editor->setSearchFlags(searchFlags());
    m_editor->replaceAll(search, replacement, m_selectionOnly->isChecked());
    remember(true, search);
    remember(false, replacement);
}

} // namespace scriptel
