// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/envelopes/DialogSlicing.h"

#include "dialogs/DialtrixResources.h"
#include "dialogs/ValidationMessage.h"

#include "platform/DataExchange.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// Asks for the axis, thickness, precision and range of slices through a block grid. Clicking an
// axis fills the range with the grid's extents along it, and the first show starts with X in the
// same way. The numbers pass through UpdateData in both directions, while the axis and precision
// are only read there, from the buttons and the list. The members hold the result once accept has
// closed the dialog. The list shows the texts of this table, and the row chosen picks the number
// from the table below.
const std::array<const char*, 13> kPrecisions = {"10",  "5",    "2.5",  "2",    "1.5",   "1",    "0.5",
                                                 "0.25", "0.1", "0.05", "0.01", "0.005", "0.001"};
// Must keep the length and order of the texts above, since only the row links them: row 2 shows
// 2.5 and has to give 2.5.
const std::array<double, 13> kPrecisionValues = {10, 5, 2.5, 2, 1.5, 1, 0.5, 0.25, 0.1, 0.05, 0.01, 0.005, 0.001};

} // namespace

DialogSlicing::DialogSlicing(const GeoBlocksGrid& grid, double thickness, QWidget* parent)
    : QDialog(parent), m_thickness(thickness), m_grid(grid)
{
    setObjectName(QStringLiteral("139"));
    setWindowTitle(QStringLiteral("Slicing parameters"));
    // The three buttons share the dialog as parent, which makes them exclusive in Qt without a
    // button group.
    m_x = new QRadioButton(QStringLiteral("X"), this);
    m_x->setObjectName(QStringLiteral("1072"));
    m_y = new QRadioButton(QStringLiteral("Y"), this);
    m_y->setObjectName(QStringLiteral("1032"));
    m_z = new QRadioButton(QStringLiteral("Z"), this);
    m_z->setObjectName(QStringLiteral("1034"));
    // Matches the X axis that showEvent chooses, as chooseAxis itself does not check a button.
    m_x->setChecked(true);
    m_thicknessEdit = new QLineEdit(this);
    m_thicknessEdit->setObjectName(QStringLiteral("1035"));
    m_precisionList = new QComboBox(this);
    m_precisionList->setObjectName(QStringLiteral("1036"));
    for (const char* precision : kPrecisions)
        m_precisionList->addItem(QString::fromLatin1(precision));
    m_minEdit = new QLineEdit(this);
    m_minEdit->setObjectName(QStringLiteral("1037"));
    m_maxEdit = new QLineEdit(this);
    m_maxEdit->setObjectName(QStringLiteral("1038"));

    auto* axes = new QHBoxLayout;
    for (QRadioButton* button : {m_x, m_y, m_z})
        axes->addWidget(button);
    auto* form = new QFormLayout;
    form->addRow(axes);
    form->addRow(QStringLiteral("Thickness:"), m_thicknessEdit);
    form->addRow(QStringLiteral("Precision:"), m_precisionList);
    form->addRow(QStringLiteral("Min:"), m_minEdit);
    form->addRow(QStringLiteral("Max:"), m_maxEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogSlicing::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DialogSlicing::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Uses clicked because toggled would also come from the button that loses its mark. A click on
    // the axis already chosen puts its full range back.
    connect(m_x, &QRadioButton::clicked, this, [this] { chooseAxis(kAxisX); });
    connect(m_y, &QRadioButton::clicked, this, [this] { chooseAxis(kAxisY); });
    connect(m_z, &QRadioButton::clicked, this, [this] { chooseAxis(kAxisZ); });
}

QRadioButton* DialogSlicing::axisButton(std::int32_t axis) const
{
    // A number that is none of the three axes gives null.
    return axis == kAxisX ? m_x : axis == kAxisY ? m_y : axis == kAxisZ ? m_z : nullptr;
}

// Replaces the range, in the members and in the fields, with the grid's extents along the axis; a
// range typed before is lost.
void DialogSlicing::chooseAxis(std::int32_t axis)
{
    m_axis = axis;
    double low = 0.0;
    double high = 0.0;
    switch (axis) {
    case kAxisY:
        low = m_grid.getYMinGridExtent();
        high = m_grid.getYMaxGridExtent();
        break;
    case kAxisZ:
        low = m_grid.getZMinGridExtent();
        high = m_grid.getZMaxGridExtent();
        break;
    // The X axis lands here, as does a number that names no axis.
    default:
        low = m_grid.getXMinGridExtent();
        high = m_grid.getXMaxGridExtent();
        break;
    }
    // Puts the two extents in order whichever way the grid gives them: 300 and 100 become a
    // minimum of 100 and a maximum of 300.
    m_min = std::min(low, high);
    m_max = std::max(low, high);
    // Written so that they read back as the extents: a default six-digit
    // form would move a seven-digit northing.
    m_minEdit->setText(QString::fromStdString(platform::formatExchangeNumber(m_min)));
    m_maxEdit->setText(QString::fromStdString(platform::formatExchangeNumber(m_max)));
}

bool DialogSlicing::UpdateData(bool save)
{
    platform::DataExchange exchange;
    exchange.bind(platform::editControl(m_thicknessEdit), m_thickness, 0.0, 10000.0);
    // The two ends of the range are bound without limits, so values beyond the grid's extents can
    // be typed.
    exchange.bind(platform::editControl(m_minEdit), m_min);
    exchange.bind(platform::editControl(m_maxEdit), m_max);
    if (!dialtrix::exchangeData(this, exchange, save))
        return false;
    // Filling ends here: the list and the buttons are set in showEvent and the constructor, not by
    // this exchange.
    if (!save)
        return true;
    // With no row chosen the index is -1, which is raised to 0 and so gives the first precision,
    // 10.
    const int chosen = std::max(0, m_precisionList->currentIndex());
    m_precision = kPrecisionValues[static_cast<std::size_t>(chosen)];
    // The buttons decide at the end; X is taken when neither Y nor Z is checked.
    m_axis = m_y->isChecked() ? kAxisY : m_z->isChecked() ? kAxisZ : kAxisX;
    return true;
}

void DialogSlicing::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Later show events must not set the axis and range back over what the user has typed.
    if (m_shown)
        return;
    m_shown = true;
    setWindowIcon(dialtrix::icon(152));
    m_precisionList->setCurrentIndex(0);
    // Sets m_min and m_max before the exchange below writes them; in the other order the fields
    // would first get values that do not come from the grid.
    chooseAxis(kAxisX);
    UpdateData(false);
}

void DialogSlicing::accept()
{
    // When a field is refused the dialog stays open for correction.
    if (UpdateData(true))
        QDialog::accept();
}
