// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CReferenceGridPage.h"

#include "project/CProjectSettings.h"

#include "platform/DataExchange.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

// Edits the reference grid through member copies that stand between the project settings and the
// controls. LoadFrom fills the members, OnInitDialog shows them, UpdateData(true) takes the
// controls back and StoreTo writes the members out. StoreTo doesn't read the controls, so it must
// follow a successful OnOK. Index 0, 1 and 2 mean X, Y and Z in the arrays here.
CReferenceGridPage::CReferenceGridPage(QWidget* parent) : QWidget(parent), m_graduations(new QCheckBox(this))
{
    setWindowTitle(QStringLiteral("Reference Grid"));
    const char* sizeLabels[3] = {"Grid Size Along X (East/West)", "Grid Size Along Y (North/South)",
                                 "Grid Size Along Z (Elevation)"};
    const char* originLabels[3] = {"X Origin", "Y Origin", "Z Origin"};
    const char* axisLabels[3] = {"Display Reference Grid Along X (East/West)",
                                 "Display Reference Grid Along Y (North/South)",
                                 "Display Reference Grid Along Z (Elevation)"};
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (std::size_t a = 0; a < 3; ++a) {
        m_size[a] = new QLineEdit(this);
        form->addRow(QString::fromLatin1(sizeLabels[a]), m_size[a]);
        // Leaving a size edit takes the values, so a bad size is told at once.
        connect(m_size[a], &QLineEdit::editingFinished, this, [this] { UpdateData(true); });
    }
    // The origins have no such connection: an edited origin is taken when a size edit is next
    // left, or with OK.
    for (std::size_t a = 0; a < 3; ++a) {
        m_origin[a] = new QLineEdit(this);
        form->addRow(QString::fromLatin1(originLabels[a]), m_origin[a]);
    }
    layout->addLayout(form);
    for (std::size_t a = 0; a < 3; ++a) {
        m_axis[a] = new QCheckBox(QString::fromLatin1(axisLabels[a]), this);
        layout->addWidget(m_axis[a]);
    }
    m_graduations->setText(QStringLiteral("Display graduation values"));
    layout->addWidget(m_graduations);
    layout->addStretch();
}

void CReferenceGridPage::LoadFrom(const CProjectSettings& settings)
{
    for (std::size_t a = 0; a < 3; ++a) {
        m_dGridSize[a] = settings.m_fGridSize[a];
        m_dGridOrigin[a] = settings.m_fGridOrigin[a];
        m_bGridAxis[a] = settings.m_bGridAxis[a];
    }
    m_bGraduations = settings.m_bGridGraduations;
    m_nGridReserved = settings.m_nGridReserved;
}

void CReferenceGridPage::StoreTo(CProjectSettings& settings) const
{
    for (std::size_t a = 0; a < 3; ++a) {
        // The cast rounds to single precision: 16777217 becomes 16777216.
        settings.m_fGridSize[a] = static_cast<float>(m_dGridSize[a]);
        settings.m_fGridOrigin[a] = static_cast<float>(m_dGridOrigin[a]);
        settings.m_bGridAxis[a] = m_bGridAxis[a];
    }
    settings.m_bGridGraduations = m_bGraduations;
    // Without an earlier LoadFrom this would overwrite the settings' value with the member's
    // initial 0.
    settings.m_nGridReserved = m_nGridReserved;
}

void CReferenceGridPage::OnInitDialog()
{
    UpdateData(false);
}

bool CReferenceGridPage::UpdateData(bool save)
{
    // The sizes first, then the origins, in control order.
    platform::DataExchange exchange;
    // Only the sizes carry limits; the origins are bound without a range.
    for (std::size_t a = 0; a < 3; ++a)
        exchange.bind(platform::editControl(m_size[a]), m_dGridSize[a], kMinGridSize, kMaxGridSize);
    for (std::size_t a = 0; a < 3; ++a)
        exchange.bind(platform::editControl(m_origin[a]), m_dGridOrigin[a]);
    if (!save) {
        exchange.toControls();
        for (std::size_t a = 0; a < 3; ++a)
            m_axis[a]->setChecked(m_bGridAxis[a] != 0);
        m_graduations->setChecked(m_bGraduations != 0);
        return true;
    }
    // The message box below takes the focus from the edit, which can fire editingFinished and call
    // this again. The flag turns that inner call away, so one bad value doesn't stack up messages.
    if (m_inUpdate)
        return false;
    m_inUpdate = true;
    std::string message;
    const bool ok = exchange.fromControls(message);
    // The check boxes are taken only when the number fields passed, so a refusal leaves their
    // members as they were.
    if (ok) {
        for (std::size_t a = 0; a < 3; ++a)
            m_bGridAxis[a] = m_axis[a]->isChecked() ? 1 : 0;
        m_bGraduations = m_graduations->isChecked() ? 1 : 0;
    } else {
        ShowMessage(QString::fromStdString(message));
    }
    // Cleared only after the message has closed, since the inner call comes while it is open.
    m_inUpdate = false;
    return ok;
}

bool CReferenceGridPage::OnOK()
{
    return UpdateData(true);
}

void CReferenceGridPage::ShowMessage(const QString& text)
{
    QMessageBox::warning(this, QStringLiteral("Quarrix"), text);
}
