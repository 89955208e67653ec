// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/editor/CFindDlg.h"

#include "scripthost/editor/CEditorDlg.h"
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

CFindDlg::CFindDlg(CEditorDlg* editor) : QDialog(editor), m_editor(editor)
{
    setWindowTitle(QStringLiteral("Search"));
    setModal(false);
    // Closing destroys the dialog; the editor's pointer to it clears itself.
    connect(this, &QDialog::finished, this, &QObject::deleteLater);

    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_matchCaseBox = new QCheckBox(QStringLiteral("Match case"), this);
    m_wholeWordBox = new QCheckBox(QStringLiteral("Match whole words only"), this);
    m_regularExpressionBox = new QCheckBox(QStringLiteral("Regular expressions"), this);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_next = new QPushButton(QStringLiteral("&Next match"), this);
    m_previous = new QPushButton(QStringLiteral("&Previous Match"), this);
    m_close->setDefault(true);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(m_matchCaseBox);
    optionsLayout->addWidget(m_wholeWordBox);
    optionsLayout->addWidget(m_regularExpressionBox);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_close);
    buttons->addWidget(m_next);
    buttons->addWidget(m_previous);
    buttons->addStretch();

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Search for:"), this), 0, 0);
    layout->addWidget(m_combo, 1, 0);
    layout->addWidget(options, 2, 0);
    layout->addLayout(buttons, 0, 1, 3, 1);

    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_next, &QPushButton::clicked, this, [this] { search(true); });
    connect(m_previous, &QPushButton::clicked, this, [this] { search(false); });
}

void CFindDlg::initialise(const std::string& selection)
{
    fillNewestFirst(m_combo, m_editor->searchHistory());
    takeOneLineSelection(m_combo, selection);
}

void CFindDlg::takeCheckBoxes()
{
    m_matchCase = m_matchCaseBox->isChecked() ? 1 : 0;
    m_wholeWord = m_wholeWordBox->isChecked() ? 1 : 0;
    m_regularExpression = m_regularExpressionBox->isChecked() ? 1 : 0;
}

void CFindDlg::search(bool forward)
{
    takeCheckBoxes();
    const std::string text = m_combo->currentText().toStdString();
    m_editor->addSearchHistory(text);
    m_editor->setSearchFlags(searchFlagsFor(m_wholeWord != 0, m_matchCase != 0, m_regularExpression != 0));
    const bool found = forward ? m_editor->findNext(text) : m_editor->findPrevious(text);
    if (!found)
        QApplication::beep();
}

} // namespace scriptel
