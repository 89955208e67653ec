// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/estimation/DialogKrigeCutOff.h"

#include "dialogs/DialtrixResources.h"
#include "dialogs/ValidationMessage.h"
#include "PageLayout.h"

#include "platform/DataExchange.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QVBoxLayout>

// Lets the user enter a count of cutoffs and the cutoff values themselves. DoModal fills the
// controls from the public count and values, runs the dialog, and keeps or restores those members
// depending on how it closes. While it is open, each edit of the count goes through exchange into
// the members and then through applyEnabling, which opens as many value rows as the count shows.
// OK closes the dialog only if a last exchange succeeds.
DialogKrigeCutOff::DialogKrigeCutOff(QWidget* parent) : QDialog(parent)
{
    using namespace dialtrix::layout;
    setObjectName(QStringLiteral("171"));
    setWindowTitle(QStringLiteral("Mean Indicator Cutoffs"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(label(this, "Number of Cutoffs (max 24)"), 0, 0);
    m_count = lineEdit(this, 1103);
    top->addWidget(m_count, 0, 1);
    layout->addLayout(top);
    auto* grid = new QGridLayout;
    for (int n = 1; n <= kMaxCutOffs; ++n) {
        const std::string text = "Cutoff #" + std::to_string(n);
        // Twelve cutoffs to a column pair, label left and edit right: n = 12 lands in row 11,
        // column 0, and n = 13 in row 0, column 2.
        const int row = (n - 1) % 12;
        const int column = (n - 1) / 12 * 2;
        grid->addWidget(label(this, text.c_str(), 1078 + n), row, column);
        m_values[static_cast<std::size_t>(n - 1)] = lineEdit(this, 999 + n);
        grid->addWidget(m_values[static_cast<std::size_t>(n - 1)], row, column + 1);
    }
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogKrigeCutOff::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DialogKrigeCutOff::reject);
    layout->addWidget(buttons);
    // Every change of the count is read and checked at once.
    connect(m_count, &QLineEdit::textChanged, this, [this] {
        // Filling the edit from code also emits textChanged; reading back then would take in value
        // edits that are not filled yet.
        if (m_filling)
            return;
        exchange(true, false);
        applyEnabling();
    });
}

QLineEdit* DialogKrigeCutOff::valueEdit(int n) const
{
    return n >= 1 && n <= kMaxCutOffs ? m_values[static_cast<std::size_t>(n - 1)] : nullptr;
}

int DialogKrigeCutOff::DoModal()
{
    // Edits of the count write to the members before OK is pressed, so Cancel needs these copies
    // to undo them.
    const std::int32_t keptCount = count;
    const auto keptValues = values;
    exchange(false, true);
    applyEnabling();
    if (exec() == QDialog::Accepted)
        return dialtrix::IDOK;
    count = keptCount;
    values = keptValues;
    return dialtrix::IDCANCEL;
}

void DialogKrigeCutOff::accept()
{
    if (exchange(true, false))
        QDialog::accept();
}

bool DialogKrigeCutOff::exchange(bool save, bool quiet)
{
    platform::DataExchange data;
    data.bind(platform::editControl(m_count), count, 1, kMaxCutOffs);
    for (std::size_t i = 0; i < values.size(); ++i)
        data.bind(platform::editControl(m_values[i]), values[i]);
    if (!save) {
        m_filling = true;
        data.toControls();
        m_filling = false;
        return true;
    }
    std::string message;
    if (data.fromControls(message))
        return true;
    if (!quiet)
        dialtrix::showValidationMessage(this, message);
    return false;
}

void DialogKrigeCutOff::applyEnabling()
{
    // What the count edit shows now, so that a refused count enables none.
    bool ok = false;
    // A shown 3 enables rows 1 to 3, edits 1000 to 1002 with labels 1079 to 1081; empty or
    // out-of-range text gives 0 and disables every row.
    const int shown = m_count->text().trimmed().toInt(&ok);
    const int enabled = ok && shown >= 1 && shown <= kMaxCutOffs ? shown : 0;
    for (int n = 1; n <= kMaxCutOffs; ++n) {
        valueEdit(n)->setEnabled(n <= enabled);
        findChild<QWidget*>(QString::number(1078 + n))->setEnabled(n <= enabled);
    }
}
