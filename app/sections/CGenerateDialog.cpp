// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/CGenerateDialog.h"

#include "sections/CSectionDialog.h"

#include "sections/GuardedExchange.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

// Asks for the values of a run of generated sections and checks them, without creating any section
// itself. DoModal fills the controls from the owner's working list and runs the dialog; the public
// members hold the result that CSectionDialog passes on to GenerateSections. UpdateData moves
// values between members and controls, both when a field loses the focus and on OK. The owner is
// read through m_sections during filling and checking, so it must be a valid pointer for the
// dialog's whole life.
CGenerateDialog::CGenerateDialog(CSectionDialog* sections) : QDialog(sections), m_sections(sections)
{
    setWindowTitle(QStringLiteral("Generate Sections"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Numbers the control and routes its events through eventFilter, then returns it so that it
    // can be passed straight into a layout call.
    auto named = [this](QWidget* w, int id) {
        w->setObjectName(QString::number(id));
        w->installEventFilter(this);
        return w;
    };
    m_start = new QComboBox(this);
    form->addRow(QStringLiteral("Existing Section To Start From"), named(m_start, IDC_START_SECTION));
    m_prefix = new QLineEdit(this);
    m_prefix->setMaxLength(kMaxPrefix);
    form->addRow(QStringLiteral("Name Prefix of New Sections"), named(m_prefix, IDC_PREFIX));
    m_first = new QLineEdit(this);
    form->addRow(QStringLiteral("Number Of First New Section"), named(m_first, IDC_FIRST_NUMBER));
    m_increment = new QLineEdit(this);
    form->addRow(QStringLiteral("Section Name Increment Number"), named(m_increment, IDC_INCREMENT));
    layout->addLayout(form);
    auto* countBox = new QGroupBox(QStringLiteral("Number Of Sections To Generate"), this);
    auto* countLayout = new QHBoxLayout(countBox);
    m_count = new QLineEdit(countBox);
    countLayout->addWidget(named(m_count, IDC_COUNT));
    m_forwards = new QRadioButton(QStringLiteral("Forwards"), countBox);
    m_forwards->setObjectName(QString::number(IDC_FORWARDS));
    m_backwards = new QRadioButton(QStringLiteral("Backwards"), countBox);
    m_backwards->setObjectName(QString::number(IDC_BACKWARDS));
    countLayout->addWidget(m_forwards);
    countLayout->addWidget(m_backwards);
    layout->addWidget(countBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CGenerateDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Both radios read the "Forwards" button's state.
    auto direction = [this] { m_nDirection = m_forwards->isChecked() ? 1 : -1; };
    // clicked fires for the user's clicks and not for setChecked, which is why OnInitDialog sets
    // m_nDirection and the radio separately.
    connect(m_forwards, &QRadioButton::clicked, this, direction);
    connect(m_backwards, &QRadioButton::clicked, this, direction);
}

// Returns null for any other number, including those of the combo box and the radios.
QLineEdit* CGenerateDialog::edit(int id) const
{
    switch (id) {
    case IDC_PREFIX: return m_prefix;
    case IDC_FIRST_NUMBER: return m_first;
    case IDC_INCREMENT: return m_increment;
    case IDC_COUNT: return m_count;
    default: return nullptr;
    }
}

int CGenerateDialog::DoModal()
{
    OnInitDialog();
    return exec();
}

void CGenerateDialog::OnInitDialog()
{
    m_start->clear();
    for (const CSection& section : m_sections->m_sectionSet.sections)
        m_start->addItem(QString::fromStdString(section.name));
    // Over an empty list there is no start and no prefix to offer.
    m_start->setCurrentIndex(m_start->count() > 0 ? 0 : -1);
    // A first section named "A" gives the prefix "A:". The prefix is not adjusted when another
    // start section is picked later.
    m_strPrefix = m_start->count() > 0 ? m_start->itemText(0).toStdString() + ":" : std::string();
    m_nCount = 5;
    m_nDirection = 1;
    m_forwards->setChecked(true);
    UpdateData(false);
}

bool CGenerateDialog::UpdateData(bool save)
{
    // The exchange carries the three numbers with their ranges; the prefix and the start section
    // are moved by hand below.
    platform::DataExchange exchange;
    exchange.bind(platform::editControl(m_first), m_fFirst, -100000.0f, 100000.0f);
    exchange.bind(platform::editControl(m_increment), m_fIncrement, -100000.0f, 100000.0f);
    exchange.bind(platform::editControl(m_count), m_nCount, 0, 1000);
    if (!save) {
        m_prefix->setText(QString::fromStdString(m_strPrefix));
        exchange.toControls();
        return true;
    }
    const bool ok = guardedExchange(this, exchange, m_inUpdate);
    if (ok) {
        // The texts are taken only after the numbers were accepted, so a failed exchange leaves
        // the earlier prefix and start name in place.
        m_strPrefix = m_prefix->text().toStdString();
        m_strStartSection = m_start->currentIndex() >= 0 ? m_start->currentText().toStdString() : std::string();
    }
    return ok;
}

bool CGenerateDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The visibility test keeps focus changes outside the dialog's time on screen from starting a
    // check. The prefix is free text and needs none. The event is passed on in every case, so the
    // control still handles its loss of focus.
    if (event->type() == QEvent::FocusOut && isVisible() && watched != m_prefix)
        UpdateData(true);
    return QDialog::eventFilter(watched, event);
}

void CGenerateDialog::Refuse(const char* text)
{
    QMessageBox::warning(this, windowTitle(), QString::fromLatin1(text), QMessageBox::Ok);
}

void CGenerateDialog::accept()
{
    // Comes first because the checks below use the members, which may lag behind what was typed.
    if (!UpdateData(true))
        return;
    // Zero lies inside the exchange's range of 0 to 1000, so it gets this far and has to be
    // refused here.
    if (m_nCount == 0) {
        Refuse("You must enter a number of sections to generate");
        return;
    }
    if (m_start->currentIndex() < 0) {
        Refuse("You must select a section to start from");
        return;
    }
    const CSectionSet& list = m_sections->m_sectionSet;
    const int index = list.FindSection(m_strStartSection);
    if (index >= 0) {
        const CSection& start = list.sections[static_cast<std::size_t>(index)];
        // The two corridors added together are the distance between generated planes, so two zeros
        // would put every new section on top of the start. One is enough: 0 and 5 give a step of
        // 5.
        if (start.corridorMinus == 0.0f && start.corridorPlus == 0.0f) {
            Refuse("The selected starting section does not have corridors defined");
            return;
        }
    }
    QDialog::accept();
}
