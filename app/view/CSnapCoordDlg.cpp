// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CSnapCoordDlg.h"

#include "view/Snapping.h"

#include "sections/CSectionSet.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

// Lets the user type a point as three coordinates, starting from the centre of the current view
// section. m_exchange ties each box to its member, so values go to the boxes on opening and come
// back on OK or on a move from one box to another. DoModal is the way to show it, because it fills
// members and boxes first; after OK the point is in m_x, m_y and m_z.
CSnapCoordDlg::CSnapCoordDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Snap to Coordinate"));
    auto* form = new QFormLayout;
    const struct {
        QLineEdit** edit;
        const char* id;
        const char* label;
        double* member;
    } boxes[] = {{&m_editX, "1099", "X", &m_x}, {&m_editY, "1100", "Y", &m_y}, {&m_editZ, "1101", "Z", &m_z}};
    for (const auto& b : boxes) {
        *b.edit = new QLineEdit(this);
        (*b.edit)->setObjectName(QString::fromLatin1(b.id));
        (*b.edit)->installEventFilter(this);
        form->addRow(new QLabel(QString::fromLatin1(b.label), this), *b.edit);
        m_exchange.bind(platform::editControl(*b.edit), *b.member);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSnapCoordDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSnapCoordDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

int CSnapCoordDlg::DoModal()
{
    // Runs on every call, so a second showing starts at the current centre and not at the point
    // typed last time.
    OnInitDialog();
    return exec();
}

void CSnapCoordDlg::OnInitDialog()
{
    const CSection& section = theSectionSet().currentSection;
    m_x = section.viewCentreX;
    m_y = section.viewCentreY;
    m_z = section.viewCentreZ;
    m_exchange.toControls();
    // Orientation 1 locks X, 2 locks Y and 0 locks Z. The locked box keeps the centre's coordinate
    // and is still bound, so the point stays on the section's centre along that axis.
    const std::int32_t orientation = ViewOrientation();
    m_editX->setEnabled(orientation != 1);
    m_editY->setEnabled(orientation != 2);
    m_editZ->setEnabled(orientation != 0);
}

bool CSnapCoordDlg::ReadBack()
{
    std::string message;
    if (m_exchange.fromControls(message))
        return true;
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(message));
    return false;
}

void CSnapCoordDlg::accept()
{
    if (ReadBack())
        QDialog::accept();
}

bool CSnapCoordDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving for another box reads the three back; leaving for Cancel or
    // the window closing does not (else Cancel could not be clicked).
    if (event->type() == QEvent::FocusOut && isVisible() &&
        (watched == m_editX || watched == m_editY || watched == m_editZ)) {
        // By the time a box gets its FocusOut, Qt already reports the widget that gains the focus.
        QWidget* next = QApplication::focusWidget();
        if (next == m_editX || next == m_editY || next == m_editZ)
            ReadBack();
    }
    return QDialog::eventFilter(watched, event);
}
