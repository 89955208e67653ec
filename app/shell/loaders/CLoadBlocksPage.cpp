// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/CLoadBlocksPage.h"

#include "shell/loaders/BlockLoader.h"
#include "shell/loaders/CompositeLoader.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Asks in two modal dialogs how blocks or composites are to be loaded, and gives the answer back
// in m_choice. DoModal sets the controls from m_choice and runs the dialog; OK reaches the
// overridden accept, which builds a new choice from the controls, has its tag name checked and
// only then replaces m_choice and closes. A cancelled dialog thus leaves m_choice as it was. The
// ids under which the radio buttons join their groups are the mode numbers of the choice, and a
// box needs its layout before buttons are added to it.
QRadioButton* radio(QWidget* parent, QButtonGroup* group, const char* id, const char* text, int value)
{
    auto* button = new QRadioButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(id));
    group->addButton(button, value);
    parent->layout()->addWidget(button);
    return button;
}

// The signals are connected to QDialog's own slots, but accept is virtual, so OK runs the override
// of the page.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QLineEdit* tagEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("1221"));
    // The limit also cuts a longer name that DoModal puts in.
    edit->setMaxLength(32);
    parent->layout()->addWidget(edit);
    return edit;
}

} // namespace

CLoadBlocksPage::CLoadBlocksPage(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Load Blocks"));
    auto* layout = new QVBoxLayout(this);
    auto* modes = new QGroupBox(this);
    modes->setLayout(new QVBoxLayout);
    m_loadMode = new QButtonGroup(this);
    radio(modes, m_loadMode, "1194", "Clear All Existing Blocks Before Loading New Blocks", 0);
    radio(modes, m_loadMode, "1195", "Append New Blocks Without Modifying Existing Blocks", 1);
    radio(modes, m_loadMode, "1196", "Append New Blocks And Overwrite Existing Block Information", 2);
    auto* envelopes = new QGroupBox(this);
    envelopes->setLayout(new QVBoxLayout);
    m_envelopeMode = new QButtonGroup(this);
    radio(envelopes, m_envelopeMode, "1197", "Load block envelopes from file (creates new envelopes)", 0);
    radio(envelopes, m_envelopeMode, "1198", "Assign loaded blocks tag (create new envelope)", 1);
    // Widgets are laid out in the order of these calls, which puts the edit right below the button
    // for assigning a tag.
    m_tagName = tagEdit(envelopes);
    radio(envelopes, m_envelopeMode, "1199", "Blocks are Untagged   (Automatic Tagging by Envelope)", 2);
    layout->addWidget(modes);
    layout->addWidget(envelopes);
    layout->addWidget(okCancel(this));
}

int CLoadBlocksPage::DoModal()
{
    // The modes in m_choice must be among the ids given in the constructor (0 to 2 for both
    // groups), as button() returns null for any other.
    m_loadMode->button(m_choice.loadMode)->setChecked(true);
    m_envelopeMode->button(m_choice.envelopeMode)->setChecked(true);
    m_tagName->setText(QString::fromStdString(m_choice.tagName));
    return exec();
}

void CLoadBlocksPage::accept()
{
    // Filled apart from m_choice, so that a refused name followed by Cancel leaves the earlier
    // choice in place.
    BlockLoadChoice choice;
    choice.loadMode = m_loadMode->checkedId();
    choice.envelopeMode = m_envelopeMode->checkedId();
    choice.tagName = m_tagName->text().toStdString();
    const std::string refusal = BlockTagNameRefusal(choice);
    if (!refusal.empty()) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(refusal));
        return;
    }
    m_choice = choice;
    QDialog::accept();
}

CLoadCompositesPage::CLoadCompositesPage(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Load Composites"));
    auto* layout = new QVBoxLayout(this);
    auto* modes = new QGroupBox(this);
    modes->setLayout(new QVBoxLayout);
    m_tagMode = new QButtonGroup(this);
    radio(modes, m_tagMode, "1470", "Composites are Initially Untagged (Auto Tag by Envelope/Seam)", 0);
    // The object names 1197 and 1198 also occur in the blocks dialog, but there they stand for
    // modes 0 and 1, here for 1 and 2.
    radio(modes, m_tagMode, "1197", "Load composite envelope tags from file", 1);
    radio(modes, m_tagMode, "1198", "Assign all loaded composites tag", 2);
    m_tagName = tagEdit(modes);
    layout->addWidget(modes);
    layout->addWidget(okCancel(this));
}

int CLoadCompositesPage::DoModal()
{
    m_tagMode->button(m_choice.tagMode)->setChecked(true);
    m_tagName->setText(QString::fromStdString(m_choice.tagName));
    return exec();
}

void CLoadCompositesPage::accept()
{
    CompositeLoadChoice choice;
    choice.tagMode = m_tagMode->checkedId();
    choice.tagName = m_tagName->text().toStdString();
    const CompositeTagCheck check = CheckCompositeTagName(choice);
    if (!check.refusal.empty()) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(check.refusal));
        return;
    }
    // A question is put only for a name that was not refused. Any answer but Yes returns to the
    // open dialog; since the choice is built anew at each OK, a Yes given for an earlier name does
    // not carry over.
    if (!check.question.empty()) {
        if (QMessageBox::question(this, windowTitle(), QString::fromStdString(check.question)) != QMessageBox::Yes)
            return;
        choice.useExistingTag = true;
    }
    m_choice = choice;
    QDialog::accept();
}
