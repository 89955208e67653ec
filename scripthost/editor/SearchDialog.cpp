// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/editor/SearchDialog.h"

#include "scripthost/editor/CEditorDlg.h"
#include "scripthost/editor/ScintillaWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace scriptel {

// Builds a non-modal search window for the editor and runs its searches. Both match buttons lead
// to search, which first asks maySearch, then records the text, passes the option flags on and has
// the editor look forwards or backwards. History, flags and the search itself belong to the
// editor; the dialog holds the controls. The static helpers prepare a combo box and fill it with
// earlier or selected text.
SearchDialog::SearchDialog(CEditorDlg* editor, const QString& title, const QString& closeText,
                           const QString& previousText)
    : QDialog(editor), m_editor(editor)
{
    setWindowTitle(title);
    setModal(false);
    // Closing destroys the dialog; the editor's pointer to it clears itself.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);

    m_searchCombo = makeCombo(this);
    m_options = new QGroupBox(QStringLiteral("Options"), this);
    m_matchCase = new QCheckBox(QStringLiteral("Match case"), m_options);
    m_wholeWord = new QCheckBox(QStringLiteral("Match whole words only"), m_options);
    m_regularExpression = new QCheckBox(QStringLiteral("Regular expressions"), m_options);
    auto* options = new QVBoxLayout(m_options);
    options->addWidget(m_matchCase);
    options->addWidget(m_wholeWord);
    options->addWidget(m_regularExpression);

    m_close = new QPushButton(closeText, this);
    m_next = new QPushButton(QStringLiteral("&Next match"), this);
    m_previous = new QPushButton(previousText, this);
    // Enter presses this button unless another button has the focus.
    m_close->setDefault(true);
    // Accepting emits finished, so this way out deletes the dialog too.
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_next, &QPushButton::clicked, this, [this] { search(true); });
    connect(m_previous, &QPushButton::clicked, this, [this] { search(false); });
}

int SearchDialog::searchFlags() const
{
    int flags = 0;
    if (m_wholeWord->isChecked())
        flags |= ScintillaWindow::kWholeWord;
    if (m_matchCase->isChecked())
        flags |= ScintillaWindow::kMatchCase;
    if (m_regularExpression->isChecked())
        flags |= ScintillaWindow::kRegularExpression;
    return flags;
}

void SearchDialog::search(bool forward)
{
    if (!maySearch(forward))
        return;
    const std::string text = m_searchCombo->currentText().toStdString();
    // Recorded before the search, so a text that is not found is kept as well.
    rememberSearch(text);
    // The find calls take just the text, so the flags must be set before them.
    m_editor->setSearchFlags(searchFlags());
    const bool found = forward ? m_editor->findNext(text) : m_editor->findPrevious(text);
    if (!found)
        QApplication::beep();
}

void SearchDialog::rememberSearch(const std::string& text)
{
    m_editor->addSearchHistory(text);
}

void SearchDialog::fillNewestFirst(QComboBox* combo, const std::vector<std::string>& history)
{
    // The history has its newest entry last: a, b, c is listed as c, b, a. The first item added to
    // an empty combo also becomes its text, so a selection must be put in afterwards.
    for (auto entry = history.rbegin(); entry != history.rend(); ++entry)
        combo->addItem(QString::fromStdString(*entry));
}

void SearchDialog::takeOneLineSelection(QComboBox* combo, const std::string& selection)
{
    // A selection with a line break leaves the field as it is; an empty one clears it.
    if (selection.find_first_of("\r\n") == std::string::npos)
        combo->setEditText(QString::fromStdString(selection));
}

QComboBox* SearchDialog::makeCombo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    // Stops Enter from adding the typed text to the list by itself; the items come from the
    // history.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

} // namespace scriptel
