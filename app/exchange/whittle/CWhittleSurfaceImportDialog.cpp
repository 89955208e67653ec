// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/whittle/CWhittleSurfaceImportDialog.h"

#include "objects/ColourChoice.h"
#include "controls/CStaticColorControl.h"

#include "platform/DataExchange.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

// Asks for the settings of a surface import: six combining factors, a name, a phase number, a
// bounding topography and a colour. The caller sets the members first, then DoModal copies them
// into the controls and runs the dialog. On OK, accept checks the entries in local copies and
// stores factors, phase, name and topography only when all checks pass, so a refused entry or
// Cancel leaves those members as they were.
CWhittleSurfaceImportDialog::CWhittleSurfaceImportDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Whittle Surface Import Parameters"));
    setObjectName(QStringLiteral("282"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Block Combining Factors"), this), 0, 0, 1, 3);
    for (std::size_t i = 0; i < 6; ++i) {
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(QString::number(1460 + static_cast<int>(i)));
    }
    // The rows as laid out: IX 1460 and 1463, IY 1461 and 1464, IZ 1465 and 1462.
    const std::size_t rows[3][2] = {{0, 3}, {1, 4}, {5, 2}};
    const char* axes[3] = {"IX", "IY", "IZ"};
    // The table holds indices into m_edits, so the last row shows edit 5 before edit 2. Since
    // m_nFactors follows the edit index and not the screen order, the IZ factors are its elements
    // 5 and 2.
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(QString::fromLatin1(axes[r]), this), r + 1, 0);
        grid->addWidget(m_edits[rows[r][0]], r + 1, 1);
        grid->addWidget(m_edits[rows[r][1]], r + 1, 2);
    }
    grid->addWidget(new QLabel(QStringLiteral("Quarra Surface Name"), this), 4, 0);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1005"));
    grid->addWidget(m_name, 4, 1, 1, 2);
    // Left blank here; DoModal fills in the text given by the caller.
    m_numberLabel = new QLabel(this);
    m_numberLabel->setObjectName(QStringLiteral("1468"));
    grid->addWidget(m_numberLabel, 5, 0);
    m_phase = new QLineEdit(this);
    m_phase->setObjectName(QStringLiteral("1459"));
    grid->addWidget(m_phase, 5, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Topography To Bound Import Pit"), this), 6, 0);
    m_top = new QComboBox(this);
    m_top->setObjectName(QStringLiteral("1163"));
    grid->addWidget(m_top, 6, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Quarra Surface Colour"), this), 7, 0);
    const ColourControls colour = MakeColourControls(this, m_colour, "1059", "1066");
    // Kept so that DoModal can show a colour assigned after construction.
    m_swatch = colour.swatch;
    grid->addWidget(colour.swatch, 7, 1);
    grid->addWidget(colour.select, 7, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // QDialog::accept is virtual, so OK reaches this class's override and its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 8, 0, 1, 3);
}

int CWhittleSurfaceImportDialog::DoModal()
{
    m_swatch->SetColor(m_colour);
    // Clearing first keeps the names from piling up when the same dialog is run twice.
    m_top->clear();
    m_top->addItem(QStringLiteral("None (Use Model Top)"));
    for (const std::string& name : m_surfaces)
        m_top->addItem(QString::fromStdString(name));
    // Entry 0 means no bounding surface and entry k + 1 is m_surfaces[k]. With three names, 0 to 3
    // are valid, and a 4 or a negative index falls back to 0.
    m_top->setCurrentIndex(m_nTopSurface >= 0 && m_nTopSurface < m_top->count() ? m_nTopSurface : 0);
    m_numberLabel->setText(QString::fromStdString(m_strNumberLabel));
    m_name->setText(QString::fromStdString(m_strName));
    m_phase->setText(QString::fromStdString(platform::formatExchangeNumber(m_nPhase)));
    for (std::size_t i = 0; i < 6; ++i)
        m_edits[i]->setText(QString::fromStdString(platform::formatExchangeNumber(m_nFactors[i])));
    // Returns QDialog::Accepted or QDialog::Rejected, and the edited members are meant to be read
    // after the first.
    return exec();
}

// Returns the message to show, or an empty string when the name can be used. It does no trimming
// of its own, so the caller must do that.
std::string CWhittleSurfaceImportDialog::NameProblem(const std::string& trimmed,
                                                     const std::vector<std::string>& existing)
{
    if (trimmed.empty())
        return "Surface must be named before continuing";
    // The match is exact and case-sensitive: with "Pit" in use, "pit" is still accepted.
    if (std::find(existing.begin(), existing.end(), trimmed) != existing.end())
        return "That surface name is already in use.\nPlease rename the surface";
    return {};
}

void CWhittleSurfaceImportDialog::accept()
{
    platform::DataExchange exchange;
    // The exchange is bound to these copies, not to the members, so a failed read cannot leave the
    // members half changed.
    std::array<std::int32_t, 6> factors = m_nFactors;
    std::int32_t phase = m_nPhase;
    for (std::size_t i = 0; i < 6; ++i)
        exchange.bind(platform::editControl(m_edits[i]), factors[i], 1, 10);
    exchange.bind(platform::editControl(m_phase), phase, 0, 100);
    std::string message;
    if (!exchange.fromControls(message)) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(message));
        // Leaving without calling the base class keeps the dialog open for a correction.
        return;
    }
    // " Pit 1 " is checked and stored as "Pit 1", and a name of blanks alone becomes empty and is
    // refused.
    const std::string name = m_name->text().trimmed().toStdString();
    // The same list fills the topography box, so a new surface cannot take the name of one offered
    // there.
    const std::string problem = NameProblem(name, m_surfaces);
    if (!problem.empty()) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(problem));
        return;
    }
    // All checks have passed by this point, so the members change together.
    m_nFactors = factors;
    m_nPhase = phase;
    m_strName = name;
    m_nTopSurface = m_top->currentIndex();
    // Closes the dialog with the accepted result. The qualified name is essential, as a plain
    // accept() would call this method again.
    QDialog::accept();
}
