// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/export/CExportBlocksPage.h"

#include "exchange/export/ListMoves.h"
#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "project/CProjectSettings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QComboBox* NamedCombo(QWidget* parent, const char* id)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(id));
    return combo;
}

} // namespace

// Creates the widgets empty; initializePage fills them, so the caller can set the members between
// construction and the first showing. From then on the widgets hold the state, until Leave copies
// it back to the members.
CExportBlocksPage::CExportBlocksPage()
{
    setTitle(QStringLiteral("Export Blocks"));
    setObjectName(QStringLiteral("177"));
    auto* layout = new QVBoxLayout(this);
    auto* envelopes = new QGroupBox(QStringLiteral("Envelopes"), this);
    auto* grid = new QGridLayout(envelopes);
    m_exportedList = new QListWidget(envelopes);
    m_exportedList->setObjectName(QStringLiteral("1228"));
    m_notExportedList = new QListWidget(envelopes);
    m_notExportedList->setObjectName(QStringLiteral("1229"));
    auto* toNot = new QPushButton(QStringLiteral("Move >>"), envelopes);
    toNot->setObjectName(QStringLiteral("1226"));
    auto* toExported = new QPushButton(QStringLiteral("<< Move"), envelopes);
    toExported->setObjectName(QStringLiteral("1227"));
    grid->addWidget(new QLabel(QStringLiteral("Exported"), envelopes), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral(" Not Exported"), envelopes), 0, 1);
    grid->addWidget(m_exportedList, 1, 0);
    grid->addWidget(m_notExportedList, 1, 1);
    grid->addWidget(toNot, 2, 0);
    grid->addWidget(toExported, 2, 1);
    layout->addWidget(envelopes);

    m_surfacesBox = new QGroupBox(this);
    m_surfacesBox->setObjectName(QStringLiteral("1428"));
    auto* surfaces = new QFormLayout(m_surfacesBox);
    m_top = NamedCombo(m_surfacesBox, "1163");
    m_overburden = NamedCombo(m_surfacesBox, "1165");
    m_bottom = NamedCombo(m_surfacesBox, "1164");
    surfaces->addRow(QStringLiteral("Topography (Top Surface)"), m_top);
    surfaces->addRow(QStringLiteral("Overburden Surface"), m_overburden);
    surfaces->addRow(QStringLiteral("Bottom Surface"), m_bottom);
    layout->addWidget(m_surfacesBox);
    m_seamBox = new QGroupBox(this);
    m_seamBox->setObjectName(QStringLiteral("1429"));
    auto* seam = new QFormLayout(m_seamBox);
    m_seam = NamedCombo(m_seamBox, "1117");
    seam->addRow(QStringLiteral("Seam to Export Blocks From"), m_seam);
    layout->addWidget(m_seamBox);

    // A double-click shares the handler of the button that moves rows out of that list. The click
    // has already made the row current and selected, which is what the handlers look at.
    connect(toExported, &QPushButton::clicked, this, [this] { OnMoveToExported(); });
    connect(toNot, &QPushButton::clicked, this, [this] { OnMoveToNotExported(); });
    connect(m_notExportedList, &QListWidget::itemDoubleClicked, this, [this] { OnMoveToExported(); });
    connect(m_exportedList, &QListWidget::itemDoubleClicked, this, [this] { OnMoveToNotExported(); });
}

void CExportBlocksPage::initializePage()
{
    // The lists are filled on the first showing only, so going Back and Next keeps the user's
    // moves. Values put in the members after that are not shown, and Leave overwrites them.
    if (m_created)
        return;
    m_created = true;
    m_exportedList->clear();
    m_notExportedList->clear();
    // The envelope set decides which names appear and in what order; m_exported only picks the
    // side. With A, B, C in the set and m_exported holding C, A, the exported list shows A, C and
    // the other one B.
    for (const Envelope& envelope : theEnvelopeSet().envelopes) {
        const bool exported = std::find(m_exported.begin(), m_exported.end(), envelope.name) != m_exported.end();
        (exported ? m_exportedList : m_notExportedList)->addItem(QString::fromStdString(envelope.name));
    }
    // This row stands for the whole model and is not an envelope of the set, so both move handlers
    // treat it apart from the other rows.
    if (m_exported.empty())
        m_exportedList->addItem(QString::fromLatin1(kEntireModel));

    m_seam->clear();
    m_seam->addItem(QString::fromLatin1(kEntireModel));
    const SeamSet& seams = theSeamSet();
    // A single seam is not listed, as the entry for the whole model is then the only choice.
    // Otherwise seam i of the set sits at index i + 1, so m_nSeam = 2 means seams[1].
    if (seams.seams.size() > 1)
        for (const Seam& s : seams.seams)
            m_seam->addItem(QString::fromStdString(s.name));
    // Entry 0 is the "<None>" row, which shifts the surfaces by one: an index of 3 means
    // surfaces[2].
    for (QComboBox* list : {m_top, m_overburden, m_bottom}) {
        list->clear();
        list->addItem(QStringLiteral("<None>"));
        for (const SurfaceStd& surface : theSurfaceSet().surfaces)
            list->addItem(QString::fromStdString(surface.name));
    }
    // An index of -1 leaves a combo box blank, which is not the same as showing entry 0. If the
    // user does not touch it, Leave reads -1 back. The boxes must be filled before this point, or
    // the index would have no entry to select.
    m_top->setCurrentIndex(m_nTopSurface);
    m_overburden->setCurrentIndex(m_nOverburdenSurface);
    m_bottom->setCurrentIndex(m_nBottomSurface);
    m_seam->setCurrentIndex(m_nSeam);
    const bool twoD = theProjectSettings().m_nModelType == 1;
    // Hiding the boxes does not clear them: Leave still reads their combo boxes, so the indices
    // pass through unchanged.
    m_surfacesBox->setVisible(!twoD);
    m_seamBox->setVisible(!twoD);
}

// takeItem only detaches a row from the list and leaves its ownership with the caller, hence the
// delete.
void CExportBlocksPage::OnMoveToExported()
{
    // "Entire Model" goes once a real envelope is asked for, even when
    // nothing is selected.
    if (m_exportedList->count() == 1 && m_exportedList->item(0)->text() == QLatin1String(kEntireModel))
        delete m_exportedList->takeItem(0);
    exportlists::MoveSelected(m_notExportedList, m_exportedList);
}

void CExportBlocksPage::OnMoveToNotExported()
{
    QListWidgetItem* item = m_exportedList->currentItem();
    // The current row need not be a selected one, so both are checked before anything is moved.
    if (item && item->isSelected()) {
        // The row for the whole model is deleted, not moved, so that it does not turn up among the
        // envelopes that are not exported.
        if (item->text() == QLatin1String(kEntireModel))
            delete m_exportedList->takeItem(m_exportedList->row(item));
        else
            exportlists::MoveSelected(m_exportedList, m_notExportedList);
    }
    // An exported list left empty falls back to the whole model. Moving out the last envelope
    // therefore brings this row in, and moving out the row itself just puts it back.
    if (m_exportedList->count() == 0)
        m_exportedList->addItem(QString::fromLatin1(kEntireModel));
}

// Stores the combo indices as they are, with the leading entry still counted; whoever looks up a
// surface or seam has to subtract 1.
void CExportBlocksPage::Leave()
{
    m_exported = exportlists::Items(m_exportedList);
    m_nTopSurface = m_top->currentIndex();
    m_nOverburdenSurface = m_overburden->currentIndex();
    m_nBottomSurface = m_bottom->currentIndex();
    m_nSeam = m_seam->currentIndex();
}

bool CExportBlocksPage::validatePage()
{
    Leave();
    return true;
}

void CExportBlocksPage::cleanupPage()
{
    Leave();
}
