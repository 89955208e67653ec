// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CReferenceGridPage.h"

#include "shell/CProjectSettings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace {

// Number text as the C library writes it with 15 significant digits, or 17
// where 15 would not read back as the same value (a size of 0.1 in single
// precision would otherwise show as a number below the allowed minimum).
QString numberText(double v)
{
    const QString text = QString::asprintf("%.15g", v);
    return std::strtod(text.toLatin1().constData(), nullptr) == v ? text : QString::asprintf("%.17g", v);
}

// A whole number in the C locale, blanks around it allowed.
bool parseNumber(const QString& text, double& value)
{
    const std::string s = text.trimmed().toStdString();
    if (s.empty())
        return false;
    std::istringstream in(s);
    in.imbue(std::locale::classic());
    double v = 0.0;
    in >> v;
    if (in.fail())
        return false;
    in >> std::ws;
    if (!in.eof())
        return false;
    value = v;
    return true;
}

} // namespace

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
        settings.m_fGridSize[a] = static_cast<float>(m_dGridSize[a]);
        settings.m_fGridOrigin[a] = static_cast<float>(m_dGridOrigin[a]);
        settings.m_bGridAxis[a] = m_bGridAxis[a];
    }
    settings.m_bGridGraduations = m_bGraduations;
    settings.m_nGridReserved = m_nGridReserved;
}

void CReferenceGridPage::OnInitDialog()
{
    UpdateData(false);
}

bool CReferenceGridPage::UpdateData(bool save)
{
    if (!save) {
        for (std::size_t a = 0; a < 3; ++a) {
            m_size[a]->setText(numberText(m_dGridSize[a]));
            m_origin[a]->setText(numberText(m_dGridOrigin[a]));
            m_axis[a]->setChecked(m_bGridAxis[a] != 0);
        }
        m_graduations->setChecked(m_bGraduations != 0);
        return true;
    }
    if (m_inUpdate)
        return false;
    m_inUpdate = true;
    bool ok = true;
    auto refuse = [&](QLineEdit* edit, const QString& text) {
        ShowMessage(text);
        edit->setFocus();
        edit->selectAll();
        ok = false;
    };
    // Values are taken in control order and the first refusal stops the rest.
    std::array<double, 3> size = m_dGridSize;
    for (std::size_t a = 0; a < 3 && ok; ++a) {
        double v = 0.0;
        if (!parseNumber(m_size[a]->text(), v))
            refuse(m_size[a], QStringLiteral("Enter a number."));
        else if (v < kMinGridSize || v > kMaxGridSize)
            refuse(m_size[a], QStringLiteral("Enter a number between %1 and %2.")
                                  .arg(numberText(kMinGridSize), numberText(kMaxGridSize)));
        else
            size[a] = v;
    }
    std::array<double, 3> origin = m_dGridOrigin;
    for (std::size_t a = 0; a < 3 && ok; ++a) {
        if (!parseNumber(m_origin[a]->text(), origin[a]))
            refuse(m_origin[a], QStringLiteral("Enter a number."));
    }
    if (ok) {
        m_dGridSize = size;
        m_dGridOrigin = origin;
        for (std::size_t a = 0; a < 3; ++a)
            m_bGridAxis[a] = m_axis[a]->isChecked() ? 1 : 0;
        m_bGraduations = m_graduations->isChecked() ? 1 : 0;
    }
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
