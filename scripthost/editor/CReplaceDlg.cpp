// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/editor/CReplaceDlg.h"

#include "scripthost/editor/CEditorDlg.h"
#include "scripthost/editor/ScintillaWindow.h"
#include "scripthost/editor/SearchDialogSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace scriptel {

CReplaceDlg::CReplaceDlg(CEditorDlg* editor) : QDialog(editor), m_editor(editor)
{
    setWindowTitle(QStringLiteral("Search and replace"));
    setModal(false);
    connect(this, &QDialog::finished, this, &QObject::deleteLater);

    m_searchCombo = new QComboBox(this);
    m_replaceCombo = new QComboBox(this);
    for (QComboBox* combo : {m_searchCombo, m_replaceCombo}) {
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    m_matchCaseBox = new QCheckBox(QStringLiteral("Match case"), this);
    m_wholeWordBox = new QCheckBox(QStringLiteral("Match whole words only"), this);
    m_regularExpressionBox = new QCheckBox(QStringLiteral("Regular expressions"), this);
    m_selectionOnlyBox = new QCheckBox(QStringLiteral("Replace in selection only"), this);
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_replace = new QPushButton(QStringLiteral("&Replace"), this);
    m_replaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
    m_next = new QPushButton(QStringLiteral("&Next match"), this);
    m_previous = new QPushButton(QStringLiteral("&Previous match"), this);
    m_close->setDefault(true);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(m_matchCaseBox);
    optionsLayout->addWidget(m_wholeWordBox);
    optionsLayout->addWidget(m_regularExpressionBox);
    optionsLayout->addWidget(m_selectionOnlyBox);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_close, m_replace, m_replaceAll, m_next, m_previous})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Search for:"), this), 0, 0);
    layout->addWidget(m_searchCombo, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Replace with:"), this), 2, 0);
    layout->addWidget(m_replaceCombo, 3, 0);
    layout->addWidget(options, 4, 0);
    layout->addLayout(buttons, 0, 1, 5, 1);

    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_next, &QPushButton::clicked, this, &CReplaceDlg::onNext);
    connect(m_previous, &QPushButton::clicked, this, &CReplaceDlg::onPrevious);
    connect(m_replace, &QPushButton::clicked, this, &CReplaceDlg::onReplace);
    connect(m_replaceAll, &QPushButton::clicked, this, &CReplaceDlg::onReplaceAll);
    connect(m_selectionOnlyBox, &QCheckBox::toggled, this, &CReplaceDlg::onSelectionOnly);
}

void CReplaceDlg::initialise(const std::string& selection)
{
    fillNewestFirst(m_searchCombo, m_editor->searchHistory());
    fillNewestFirst(m_replaceCombo, m_editor->replaceHistory());
    takeOneLineSelection(m_searchCombo, selection);
    takeOneLineSelection(m_replaceCombo, selection);
}

void CReplaceDlg::takeCheckBoxes()
{
    m_matchCase = m_matchCaseBox->isChecked() ? 1 : 0;
    m_wholeWord = m_wholeWordBox->isChecked() ? 1 : 0;
    m_regularExpression = m_regularExpressionBox->isChecked() ? 1 : 0;
    m_selectionOnly = m_selectionOnlyBox->isChecked() ? 1 : 0;
}

void CReplaceDlg::handOptions()
{
    m_editor->setSearchFlags(searchFlagsFor(m_wholeWord != 0, m_matchCase != 0, m_regularExpression != 0));
}

void CReplaceDlg::remember(bool search, const std::string& text)
{
    const bool hadEntries = !(search ? m_editor->searchHistory() : m_editor->replaceHistory()).empty();
    const bool added = search ? m_editor->addSearchHistory(text) : m_editor->addReplaceHistory(text);
    if (added && hadEntries) {
        QComboBox* combo = search ? m_searchCombo : m_replaceCombo;
        const QString current = combo->currentText();
        combo->insertItem(0, QString::fromStdString(text));
        combo->setEditText(current);
    }
}

void CReplaceDlg::onNext()
{
    m_forward = true;
    takeCheckBoxes();
    if (m_selectionOnly)
        return;
    const std::string text = m_searchCombo->currentText().toStdString();
    remember(true, text);
    handOptions();
    if (!m_editor->findNext(text))
        QApplication::beep();
}

void CReplaceDlg::onPrevious()
{
    m_forward = false;
    takeCheckBoxes();
    const std::string text = m_searchCombo->currentText().toStdString();
    remember(true, text);
    handOptions();
    if (!m_editor->findPrevious(text))
        QApplication::beep();
}

void CReplaceDlg::onReplace()
{
    takeCheckBoxes();
    handOptions();
    ScintillaWindow* window = m_editor->editorWindow();
    const int start = window->selectionStart();
    if (window->selectionEnd() == start)
        return;
    const std::string replacement = m_replaceCombo->currentText().toStdString();
    const int inserted = m_editor->replaceSelection(replacement);
    remember(false, replacement);
    if (m_forward) {
        window->goToPosition(start + inserted);
        onNext();
    } else {
        window->goToPosition(start);
        onPrevious();
    }
}

void CReplaceDlg::onReplaceAll()
{
    takeCheckBoxes();
    const std::string search = m_searchCombo->currentText().toStdString();
    const std::string replacement = m_replaceCombo->currentText().toStdString();
    handOptions();
    m_editor->replaceAll(search, replacement, m_selectionOnly != 0);
    remember(true, search);
    remember(false, replacement);
}

void CReplaceDlg::onSelectionOnly(bool on)
{
    for (QPushButton* button : {m_next, m_previous, m_replace})
        button->setEnabled(!on);
}

} // namespace scriptel
