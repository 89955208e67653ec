// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/whittle/CWhittle4XBlockDataImportDialog.h"

#include "platform/DataExchange.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

// Modal dialog that edits six block combining factors and the variable for the mining year. The
// caller sets m_variables, m_nFactors and m_nYearVariable, calls DoModal, and reads the last two
// back if it returns Accepted. DoModal copies the members to the controls, and accept copies them
// back once the factors have passed the check. Cancel leaves the members as they were.
CWhittle4XBlockDataImportDialog::CWhittle4XBlockDataImportDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Whittle Block Data Import"));
    setObjectName(QStringLiteral("283"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Block Combining Factors"), this), 0, 0, 1, 3);
    for (int i = 0; i < 6; ++i) {
        // Array index and control id stay in step: element 5 is edit 1465. The IZ row therefore
        // shows element 5 on the left and element 2 on the right.
        m_edits[static_cast<std::size_t>(i)] = new QLineEdit(this);
        m_edits[static_cast<std::size_t>(i)]->setObjectName(QString::number(1460 + i));
    }
    // The rows as laid out: IX 1460 and 1463, IY 1461 and 1464, IZ 1465 and 1462.
    const int rows[3][2] = {{0, 3}, {1, 4}, {5, 2}};
    const char* axes[3] = {"IX", "IY", "IZ"};
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(QString::fromLatin1(axes[r]), this), r + 1, 0);
        grid->addWidget(m_edits[static_cast<std::size_t>(rows[r][0])], r + 1, 1);
        grid->addWidget(m_edits[static_cast<std::size_t>(rows[r][1])], r + 1, 2);
    }
    grid->addWidget(new QLabel(QStringLiteral("Variable to Store Year Block Mining will be Completed"), this), 4, 0, 1, 3);
    m_year = new QComboBox(this);
    m_year->setObjectName(QStringLiteral("1467"));
    grid->addWidget(m_year, 5, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 6, 0, 1, 3);
}

int CWhittle4XBlockDataImportDialog::DoModal()
{
    // The list is rebuilt on each call, so the dialog can be shown again with other variables.
    m_year->clear();
    for (const std::string& name : m_variables)
        m_year->addItem(QString::fromStdString(name));
    // A stored index past the end selects nothing; 4 with three variables gives -1.
    m_year->setCurrentIndex(m_nYearVariable < m_year->count() ? m_nYearVariable : -1);
    for (std::size_t i = 0; i < 6; ++i)
        m_edits[i]->setText(QString::fromStdString(platform::formatExchangeNumber(m_nFactors[i])));
    return exec();
}

void CWhittle4XBlockDataImportDialog::accept()
{
    platform::DataExchange exchange;
    // The edits are read into a copy, so a refused entry leaves all of m_nFactors untouched. Each
    // factor is bound with the limits 1 and 10.
    std::array<std::int32_t, 6> factors = m_nFactors;
    for (std::size_t i = 0; i < 6; ++i)
        exchange.bind(platform::editControl(m_edits[i]), factors[i], 1, 10);
    std::string message;
    if (!exchange.fromControls(message)) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(message));
        // Returning without QDialog::accept keeps the dialog open for a correction.
        return;
    }
    m_nFactors = factors;
    m_nYearVariable = m_year->currentIndex();
    QDialog::accept();
}
