// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/CDxfLoadDialog.h"

#include "controls/CStaticColorControl.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

// Asks for the name and colour of a DXF object and settles whether the import makes a new object
// or merges into an existing one. The caller fills m_names before DoModal and, after an accepted
// run, reads m_strName, the three colour bytes and m_nMergeIndex. OK goes through accept, which
// leaves the dialog open while OnOK returns false.
CDxfLoadDialog::CDxfLoadDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("DXF Properties"));
    setObjectName(QStringLiteral("299"));
    auto* grid = new QGridLayout(this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1005"));
    m_swatch = new CStaticColorControl(this);
    m_swatch->setObjectName(QStringLiteral("1066"));
    // The swatch only shows the colour; the button beside it is what changes it.
    m_swatch->setEnabled(false);
    m_swatch->setMinimumSize(40, 20);
    auto* select = new QPushButton(QStringLiteral("Select Colour..."), this);
    select->setObjectName(QStringLiteral("1059"));
    // There is no Cancel button; Escape and the close box abandon the import.
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    grid->addWidget(new QLabel(QStringLiteral("DXF Object Name :"), this), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("DXF Object Colour :"), this), 1, 0);
    grid->addWidget(m_swatch, 1, 1);
    grid->addWidget(select, 1, 2);
    grid->addWidget(ok, 2, 2);
    connect(select, &QPushButton::clicked, this, [this] { OnSelectColour(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

int CDxfLoadDialog::DoModal()
{
    // Each run starts again from 200, 200, 200, whatever colour was picked before, while the name
    // offered is what m_strName holds.
    m_red = m_green = m_blue = 200;
    m_swatch->SetColor(CStaticColorControl::MakeColor(m_red, m_green, m_blue));
    m_nMergeIndex = -1;
    m_name->setText(QString::fromStdString(m_strName));
    return exec();
}

void CDxfLoadDialog::OnSelectColour()
{
    m_strName = m_name->text().toStdString();
    const QColor colour = QColorDialog::getColor(Qt::black, this);
    // A cancelled colour dialog returns an invalid colour; the bytes and the swatch then keep the
    // last one.
    if (!colour.isValid())
        return;
    m_red = static_cast<std::uint8_t>(colour.red());
    m_green = static_cast<std::uint8_t>(colour.green());
    m_blue = static_cast<std::uint8_t>(colour.blue());
    m_swatch->SetColor(colour);
}

bool CDxfLoadDialog::OnOK()
{
    const QString name = m_name->text().trimmed();
    m_strName = name.toStdString();
    if (name.isEmpty()) {
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("The name cannot be blank.\nPlease choose another."));
        return false;
    }
    m_nMergeIndex = -1;
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        // An exact comparison of the trimmed entry with the names as given, so "Pit" and "pit" are
        // two names.
        if (m_names[i] != m_strName)
            continue;
        const auto answer = QMessageBox::question(
            this, windowTitle(),
            QStringLiteral("That name is in use already.\n\nDo you want this DXF object merged with the existing one?"),
            QMessageBox::Yes | QMessageBox::No);
        // Answering No returns to the open dialog, where another name can be typed.
        if (answer != QMessageBox::Yes)
            return false;
        // The place in m_names: with "A" and "B" in the list, typing "B" and answering Yes gives
        // 1.
        m_nMergeIndex = static_cast<std::int32_t>(i);
        break;
    }
    m_name->setText(name);
    return true;
}

void CDxfLoadDialog::accept()
{
    if (OnOK())
        QDialog::accept();
}
