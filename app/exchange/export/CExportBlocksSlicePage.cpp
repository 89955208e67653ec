// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/export/CExportBlocksSlicePage.h"

#include "dialogs/GeoEnvelopesSetDialogPeer.h"
#include "model/BlockModel.h"
#include "model/FrameworkObjects.h"
#include "platform/DataExchange.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

// Limits an export to a range of slices along one axis and to a solid chosen from the envelope
// set. UpdateData carries the values both ways: initializePage loads the widgets from the members,
// and validatePage stores them and keeps the wizard on the page if that fails. The spin boxes
// write into the edits beside them, and it is the edits that are stored. ApplyEnabling leaves only
// the chosen row open for input, while OnSelectEnvelope sets its members at once and then shows
// them.
CExportBlocksSlicePage::CExportBlocksSlicePage()
{
    setTitle(QStringLiteral("Export Blocks"));
    setObjectName(QStringLiteral("309"));
    auto* grid = new QGridLayout(this);
    m_limit = new QCheckBox(QStringLiteral("Limit Export by Model Slices"), this);
    m_limit->setObjectName(QStringLiteral("1562"));
    grid->addWidget(m_limit, 0, 0, 1, 6);
    struct Ids { const char *text, *radio, *from, *fromSpin, *to, *toSpin; };
    // The rows follow the Row enum, and the same index r is used for the from and to members in
    // UpdateData and for the model extents in initializePage.
    const Ids ids[3] = {{"Plan", "1559", "1087", "1088", "1352", "1353"},
                        {"East - West", "1560", "1089", "1090", "1070", "1072"},
                        {"North - South", "1561", "1091", "1092", "1073", "1074"}};
    for (int r = 0; r < 3; ++r) {
        m_radios[r] = new QRadioButton(QString::fromLatin1(ids[r].text), this);
        m_radios[r]->setObjectName(QString::fromLatin1(ids[r].radio));
        m_from[r] = new QLineEdit(this);
        m_from[r]->setObjectName(QString::fromLatin1(ids[r].from));
        m_fromSpin[r] = new QSpinBox(this);
        m_fromSpin[r]->setObjectName(QString::fromLatin1(ids[r].fromSpin));
        m_toLabel[r] = new QLabel(QStringLiteral("To:"), this);
        m_to[r] = new QLineEdit(this);
        m_to[r]->setObjectName(QString::fromLatin1(ids[r].to));
        m_toSpin[r] = new QSpinBox(this);
        m_toSpin[r]->setObjectName(QString::fromLatin1(ids[r].toSpin));
        grid->addWidget(m_radios[r], r + 1, 0);
        grid->addWidget(m_from[r], r + 1, 1);
        grid->addWidget(m_fromSpin[r], r + 1, 2);
        grid->addWidget(m_toLabel[r], r + 1, 3);
        grid->addWidget(m_to[r], r + 1, 4);
        grid->addWidget(m_toSpin[r], r + 1, 5);
        // The spin buttons step the edit beside them.
        // (No structured binding: clang 14 cannot capture one.)
        for (const auto& pair : {std::pair{m_fromSpin[r], m_from[r]}, std::pair{m_toSpin[r], m_to[r]}}) {
            // The pointer is copied out so that the lambda can capture it by value; pair itself is
            // gone after this pass of the loop.
            QLineEdit* edit = pair.second;
            connect(pair.first, &QSpinBox::valueChanged, edit, [edit](int v) { edit->setText(QString::number(v)); });
        }
        connect(m_radios[r], &QRadioButton::clicked, this, [this] { ApplyEnabling(); });
    }
    m_limitEnvelope = new QCheckBox(QStringLiteral("Limit Export by External Envelope"), this);
    m_limitEnvelope->setObjectName(QStringLiteral("1563"));
    m_envelope = new QLineEdit(this);
    m_envelope->setObjectName(QStringLiteral("1620"));
    m_envelope->setReadOnly(true);
    m_selectButton = new QPushButton(QStringLiteral("Select..."), this);
    m_selectButton->setObjectName(QStringLiteral("1619"));
    grid->addWidget(m_limitEnvelope, 4, 0, 1, 3);
    grid->addWidget(m_envelope, 4, 3, 1, 2);
    grid->addWidget(m_selectButton, 4, 5);
    connect(m_limit, &QCheckBox::clicked, this, [this] { ApplyEnabling(); });
    connect(m_selectButton, &QPushButton::clicked, this, [this] { OnSelectEnvelope(); });

    // The selection dialog is a replaceable function, so a caller can put its own answer here
    // after construction. The peer exists only for the length of one call.
    m_select = [](const std::vector<std::string>& names) {
        GeoEnvelopesSetDialogPeer peer(&theGeoEnvelopesSet());
        return peer.select(names, true);
    };
}

bool CExportBlocksSlicePage::UpdateData(bool save)
{
    platform::DataExchange exchange;
    // Pointers to the members in row order, so that one loop can bind all six values.
    std::int32_t* from[3] = {&m_nPlanFrom, &m_nEastWestFrom, &m_nNorthSouthFrom};
    std::int32_t* to[3] = {&m_nPlanTo, &m_nEastWestTo, &m_nNorthSouthTo};
    for (int r = 0; r < 3; ++r) {
        // The range given here is fixed at 1 to 10000 whatever the model's size; the model's
        // extents bound only the spin boxes.
        exchange.bind(platform::editControl(m_from[r]), *from[r], 1, 10000);
        exchange.bind(platform::editControl(m_to[r]), *to[r], 1, 10000);
    }
    if (!save) {
        exchange.toControls();
        m_limit->setChecked(m_bLimitBySlices != 0);
        if (m_nOrientation >= 0 && m_nOrientation < 3)
            m_radios[m_nOrientation]->setChecked(true);
        m_limitEnvelope->setChecked(m_bLimitByEnvelope != 0);
        m_envelope->setText(QString::fromStdString(m_strEnvelope));
        return true;
    }
    std::string message;
    // On failure the function returns before the check boxes, the orientation and the envelope
    // name are read, so those members keep their former values.
    if (!exchange.fromControls(message)) {
        QMessageBox::warning(this, QStringLiteral("Export Blocks"), QString::fromStdString(message));
        return false;
    }
    m_bLimitBySlices = m_limit->isChecked() ? 1 : 0;
    for (int r = 0; r < 3; ++r)
        if (m_radios[r]->isChecked())
            m_nOrientation = r;
    m_bLimitByEnvelope = m_limitEnvelope->isChecked() ? 1 : 0;
    // The edit is read-only, so its text is what UpdateData(false) or OnSelectEnvelope last put
    // there.
    m_strEnvelope = m_envelope->text().toStdString();
    return true;
}

void CExportBlocksSlicePage::initializePage()
{
    if (!m_created) {
        m_created = true;
        // Each row is bounded by the axis it limits: benches, then the rows
        // of an east-west slice, then the columns of a north-south one.
        const BlockModel& model = theBlockModel();
        // The model's highest indices count from 0 and the slices on the page from 1: a maxIndexZ
        // of 39 gives benches 1 to 40. The std::max below keeps the range at 1 to 1 when an index
        // is -1.
        const int ends[3] = {model.maxIndexZ + 1, model.maxIndexY + 1, model.maxIndexX + 1};
        for (int r = 0; r < 3; ++r) {
            // Raising the minimum to 1 moves a new spin box from 0 to 1. With signals on, that
            // change would write into the edit beside it.
            QSignalBlocker a(m_fromSpin[r]), b(m_toSpin[r]);
            m_fromSpin[r]->setRange(1, std::max(1, ends[r]));
            m_toSpin[r]->setRange(1, std::max(1, ends[r]));
        }
    }
    // Loading comes first because ApplyEnabling reads the check box and radio buttons. It has to
    // be called explicitly, as setChecked does not emit the clicked signal it is connected to.
    UpdateData(false);
    ApplyEnabling();
}

void CExportBlocksSlicePage::ApplyEnabling()
{
    const bool limit = m_limit->isChecked();
    // The stored orientation counts only while no radio button is checked.
    int chosen = m_nOrientation;
    for (int r = 0; r < 3; ++r)
        if (m_radios[r]->isChecked())
            chosen = r;
    for (int r = 0; r < 3; ++r) {
        // The radio buttons depend on the limit alone, so the user can still change rows; a row's
        // fields also need their row to be chosen. With the limit on and East - West checked, all
        // three buttons are enabled but only the fields of row 1.
        m_radios[r]->setEnabled(limit);
        const bool row = limit && r == chosen;
        for (QWidget* w : {static_cast<QWidget*>(m_from[r]), static_cast<QWidget*>(m_fromSpin[r]),
                           static_cast<QWidget*>(m_toLabel[r]), static_cast<QWidget*>(m_to[r]),
                           static_cast<QWidget*>(m_toSpin[r])})
            w->setEnabled(row);
    }
}

// Keeps one solid: the first name of the answer is used and any others are dropped. An empty
// answer clears the name and turns the limit off, so the two members stay in step.
void CExportBlocksSlicePage::OnSelectEnvelope()
{
    std::vector<std::string> preselected;
    if (!m_strEnvelope.empty())
        preselected.push_back(m_strEnvelope);
    const std::vector<std::string> names = m_select(preselected);
    if (names.empty()) {
        m_strEnvelope.clear();
        m_bLimitByEnvelope = 0;
    } else {
        m_strEnvelope = names.front();
        m_bLimitByEnvelope = 1;
    }
    m_envelope->setText(QString::fromStdString(m_strEnvelope));
    m_limitEnvelope->setChecked(m_bLimitByEnvelope != 0);
}

bool CExportBlocksSlicePage::validatePage()
{
    return UpdateData(true);
}

// Going Back cannot be refused here, so the result is not used; a failed exchange still shows its
// message.
void CExportBlocksSlicePage::cleanupPage()
{
    UpdateData(true);
}
