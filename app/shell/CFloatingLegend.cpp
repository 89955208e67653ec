// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CFloatingLegend.h"

#include "project/CColorTable.h"
#include "controls/CStaticColorControl.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>

CFloatingLegend::CFloatingLegend(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_pOwner(owner)
{
    setWindowTitle(QStringLiteral("Legend"));
    setModal(false);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int k = 0; k < kStrips; ++k) {
        auto* swatch = new CStaticColorControl(this);
        swatch->setObjectName(QString::number(kStripIds[static_cast<std::size_t>(k)]));
        swatch->setMinimumSize(160, 16);
        swatch->setContentsMargins(4, 0, 4, 0);
        layout->addWidget(swatch);
        m_swatches[static_cast<std::size_t>(k)] = swatch;
    }
    m_noBins = new QLabel(QStringLiteral("No bin of this table applies to a variable."), this);
    m_noBins->setObjectName(QStringLiteral("noBins"));
    m_noBins->setContentsMargins(4, 2, 4, 2);
    m_noBins->hide();
    layout->addWidget(m_noBins);
    move(100, 100);
}

QString CFloatingLegend::BinText(double low, const std::string& variable, double high)
{
    char text[512];
    std::snprintf(text, sizeof text, "%.3f<=%s<%.3f", low, variable.c_str(), high);
    return QString::fromUtf8(text);
}

void CFloatingLegend::UpdateLegend()
{
    const CColorTable& tables = theColorTable();
    const int t = CColorTable::CurrentTable();
    setWindowTitle(QString::fromStdString(tables.m_strTableNames[static_cast<std::size_t>(t)]));
    int inUse = 0;
    for (int k = 0; k < kStrips; ++k) {
        const ColorBin& bin = tables.Bin(t, k);
        const QColor colour(bin.m_red, bin.m_green, bin.m_blue);
        m_strTexts[static_cast<std::size_t>(k)] = BinText(bin.m_dLow, bin.GetVariableName(), bin.m_dHigh);
        CStaticColorControl* swatch = m_swatches[static_cast<std::size_t>(k)];
        // Keep the range readable on dark and light strips alike.
        swatch->SetTextColor(colour.lightnessF() < 0.5 ? CStaticColorControl::MakeColor(255, 255, 255) : 0);
        swatch->SetColor(colour);
        swatch->setText(m_strTexts[static_cast<std::size_t>(k)]);
        // Only the bins that apply to a variable mean anything to the user.
        swatch->setVisible(bin.IsInUse());
        inUse += bin.IsInUse() ? 1 : 0;
    }
    // A window of no rows would be an empty speck on the screen.
    m_noBins->setVisible(inUse == 0);
    // The window fits the rows it shows.
    adjustSize();
    show();
}

void CFloatingLegend::closeEvent(QCloseEvent* event)
{
    // The object stays for the next toggle.
    m_pOwner = nullptr;
    m_bShown = 0;
    hide();
    event->ignore();
    emit closedByUser();
}
