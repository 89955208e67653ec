// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsStatusPage.h"

#include "shell/options/StatusCounts.h"

#include "project/CompositeTagSet.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "dialogs/CPersistentWaitCursor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// Shows read-only counts of blocks and composites: two totals plus counts per envelope, seam and
// user tag. OnInitDialog builds the controls, and OnSetActive refills the lists and totals. A pick
// in a list then runs its handler, which stores one count in a member and calls UpdateData(false)
// to write the seven fields. Row 0 of each list stands for "outside" or "no tag", so the handlers
// turn rows into model indices: row - 1 for envelopes, the row itself for seams, a search by name
// for user tags. Clamp32 fits 64-bit counts into the members, turning negative values into 0 and
// larger ones into 2147483647.
std::int32_t Clamp32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

// Scans the whole composite list once and counts those the test accepts. The test reads tags
// stored in the composites, so a caller that depends on fresh tags must have them recomputed
// first, as OnCompositeSeam does.
template <typename Test>
std::int32_t CountComposites(Test test)
{
    const auto& list = theCompositeModel().composites;
    return static_cast<std::int32_t>(std::count_if(list.begin(), list.end(), test));
}

} // namespace

COptionsStatusPage::COptionsStatusPage() : CPropertyPage("Status", 213) {}

void COptionsStatusPage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    // The slot is the field's index in m_counts and must match the order of the values array in
    // UpdateData: 0 to 2 are the block counts, 3 to 6 the composite counts.
    auto makeCount = [this](QWidget* parent, int slot, const char* id) {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QString::fromLatin1(id));
        edit->setReadOnly(true);
        // Room for the largest count, with the edit's frame and margins.
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("2147483647")) + 2 * frame + 12);
        m_counts[slot] = edit;
        return edit;
    };
    auto makeList = [](QWidget* parent, const char* id) {
        auto* list = new QComboBox(parent);
        list->setObjectName(QString::fromLatin1(id));
        return list;
    };
    auto* blocks = new QGroupBox(QStringLiteral("Blocks"), this);
    auto* b = new QGridLayout(blocks);
    m_blockEnvelope = makeList(blocks, "1187");
    m_blockSeam = makeList(blocks, "1188");
    b->addWidget(new QLabel(QStringLiteral("Total Blocks Estimated or Loaded"), blocks), 0, 0);
    b->addWidget(makeCount(blocks, 0, "1189"), 0, 2);
    b->addWidget(new QLabel(QStringLiteral("Envelope"), blocks), 1, 0);
    b->addWidget(m_blockEnvelope, 1, 1);
    b->addWidget(makeCount(blocks, 1, "1190"), 1, 2);
    b->addWidget(new QLabel(QStringLiteral("Seam"), blocks), 2, 0);
    b->addWidget(m_blockSeam, 2, 1);
    b->addWidget(makeCount(blocks, 2, "1191"), 2, 2);
    auto* blockNote =
        new QLabel(QStringLiteral("Envelope and seam counts are based on block limit calculations, not on estimated "
                                  "blocks"),
                   blocks);
    blockNote->setWordWrap(true);
    b->addWidget(blockNote, 3, 0, 1, 3);
    auto* composites = new QGroupBox(QStringLiteral("Composites"), this);
    auto* c = new QGridLayout(composites);
    m_compositeEnvelope = makeList(composites, "1192");
    m_compositeSeam = makeList(composites, "1193");
    m_userTag = makeList(composites, "1197");
    c->addWidget(new QLabel(QStringLiteral("Total Composites in Model"), composites), 0, 0);
    c->addWidget(makeCount(composites, 3, "1194"), 0, 2);
    c->addWidget(new QLabel(QStringLiteral("Envelope"), composites), 1, 0);
    c->addWidget(m_compositeEnvelope, 1, 1);
    c->addWidget(makeCount(composites, 4, "1195"), 1, 2);
    c->addWidget(new QLabel(QStringLiteral("Seam"), composites), 2, 0);
    c->addWidget(m_compositeSeam, 2, 1);
    c->addWidget(makeCount(composites, 5, "1196"), 2, 2);
    c->addWidget(new QLabel(QStringLiteral("User Tag"), composites), 3, 0);
    c->addWidget(m_userTag, 3, 1);
    c->addWidget(makeCount(composites, 6, "1198"), 3, 2);
    auto* compositeNote = new QLabel(
        QStringLiteral("Envelope and seam counts are calculated based on the limits of the block model, ie the totals "
                       "are the number of composites which are both in the seam/env and in the block model limits"),
        composites);
    compositeNote->setWordWrap(true);
    c->addWidget(compositeNote, 4, 0, 1, 3);
    layout->addWidget(blocks);
    layout->addWidget(composites);

    // QComboBox sends activated for a user's choice but not for changes made by code, so clearing
    // and filling the lists in OnSetActive starts no counting. It is also sent when the same row
    // is picked again, which repeats the count.
    connect(m_blockEnvelope, &QComboBox::activated, this, &COptionsStatusPage::OnBlockEnvelope);
    connect(m_blockSeam, &QComboBox::activated, this, &COptionsStatusPage::OnBlockSeam);
    connect(m_compositeEnvelope, &QComboBox::activated, this, &COptionsStatusPage::OnCompositeEnvelope);
    connect(m_compositeSeam, &QComboBox::activated, this, &COptionsStatusPage::OnCompositeSeam);
    connect(m_userTag, &QComboBox::activated, this, &COptionsStatusPage::OnUserTag);
    CPropertyPage::OnInitDialog();
}

// Saving reads just the row of the user tag list; the other handlers read their own list directly.
// Showing rewrites the seven fields from the members, so a handler needs to set just its own count
// beforehand.
bool COptionsStatusPage::UpdateData(bool save)
{
    // Before OnInitDialog there are no controls to read or write.
    if (!m_userTag)
        return true;
    if (save) {
        m_nUserTag = m_userTag->currentIndex();
        return true;
    }
    // Same order as the slots given to makeCount; moving one without the other would put a count
    // beside the wrong label.
    const std::int32_t values[7] = {m_nTotalBlocks,      m_nBlockEnvelopeCount,     m_nBlockSeamCount,
                                    m_nTotalComposites, m_nCompositeEnvelopeCount, m_nCompositeSeamCount,
                                    m_nUserTagCount};
    for (int i = 0; i < 7; ++i)
        m_counts[i]->setText(QString::number(values[i]));
    return true;
}

// Brings the page up to date with the model at each activation, since envelopes, seams, tags and
// composites may have changed while it was hidden.
bool COptionsStatusPage::OnSetActive()
{
    CPersistentWaitCursor wait;
    theEnvelopeSet().ComputeBenchEstimationLimits();
    SurfaceSet& surfaces = theSurfaceSet();
    // The current surface is remembered here and put back after the loop, so showing this page
    // leaves it unchanged whatever the ActivateSurface calls do to it.
    const std::int32_t current = surfaces.current;
    const auto& seams = theSeamSet().seams;
    // Starts at 1 because index 0 is not listed as a seam. An empty seam list skips the loop.
    for (std::size_t s = 1; s < seams.size(); ++s) {
        surfaces.ActivateSurface(seams[s].topSurface, false);
        surfaces.ActivateSurface(seams[s].bottomSurface, false);
    }
    surfaces.current = current;
    for (QComboBox* list : {m_blockEnvelope, m_blockSeam, m_compositeEnvelope, m_compositeSeam, m_userTag})
        list->clear();
    m_nTotalBlocks = theBlockModel().storedBlockCount;
    m_nTotalComposites = static_cast<std::int32_t>(theCompositeModel().composites.size());
    for (QComboBox* list : {m_blockEnvelope, m_compositeEnvelope}) {
        // Row 0 is the outside row, so envelope i stands at row i + 1.
        list->addItem(QStringLiteral("Outside Envelopes"));
        for (const Envelope& envelope : theEnvelopeSet().envelopes)
            list->addItem(QString::fromStdString(envelope.name));
        list->setCurrentIndex(-1);
    }
    for (QComboBox* list : {m_blockSeam, m_compositeSeam}) {
        // The outside row takes the place of the skipped index 0, so here a row number equals the
        // seam's index.
        list->addItem(QStringLiteral("Outside Seams"));
        for (std::size_t s = 1; s < seams.size(); ++s)
            list->addItem(QString::fromStdString(seams[s].name));
        list->setCurrentIndex(-1);
    }
    m_userTag->addItem(QStringLiteral("No User Tag"));
    // Other kinds of tag are left out, so a row is not an index into m_aTags. With an envelope
    // tag, user tag A, a seam tag and user tag B, A is row 1 and B row 2, while their indices are
    // 1 and 3.
    for (const Tag& tag : theCompositeTags().m_aTags)
        if (tag.m_nKind == Tag::kManual)
            m_userTag->addItem(QString::fromStdString(tag.m_strName));
    m_userTag->setCurrentIndex(-1);
    UpdateData(false);
    return CPropertyPage::OnSetActive();
}

void COptionsStatusPage::OnBlockEnvelope()
{
    CPersistentWaitCursor wait;
    UpdateData(true);
    const int entry = m_blockEnvelope->currentIndex();
    const auto& envelopes = theEnvelopeSet().envelopes;
    if (entry < 0) {
        m_nBlockEnvelopeCount = 0;
    } else {
        // The limits are recomputed before counting, so the count rests on the envelopes as they
        // are now. Row 3, for example, then reads envelopes.at(2).
        theEnvelopeSet().ComputeBenchEstimationLimits();
        m_nBlockEnvelopeCount = Clamp32(entry == 0 ? CountBlocksOutsideEnvelopes()
                                                   : CountEnvelopeBlocks(envelopes.at(static_cast<std::size_t>(entry - 1))));
    }
    UpdateData(false);
}

void COptionsStatusPage::OnBlockSeam()
{
    CPersistentWaitCursor wait;
    UpdateData(true);
    const int entry = m_blockSeam->currentIndex();
    // The row goes to CountSeamBlocks unchanged because it is already the seam's index; row 0 has
    // its own count.
    m_nBlockSeamCount = entry < 0 ? 0 : Clamp32(entry == 0 ? CountBlocksOutsideSeams() : CountSeamBlocks(entry));
    UpdateData(false);
}

void COptionsStatusPage::OnCompositeEnvelope()
{
    CPersistentWaitCursor wait;
    UpdateData(true);
    const int entry = m_compositeEnvelope->currentIndex();
    if (entry < 0) {
        m_nCompositeEnvelopeCount = 0;
    } else {
        // Retags every composite and counts the tag.
        theEnvelopeSet().ComputeBenchEstimationLimits();
        // Row 0 passes -1, which stands for outside the envelopes, and row 1 passes 0, the first
        // envelope.
        m_nCompositeEnvelopeCount = theCompositeModel().CountCompositesInEnvelope(entry - 1);
    }
    UpdateData(false);
}

void COptionsStatusPage::OnCompositeSeam()
{
    CPersistentWaitCursor wait;
    UpdateData(true);
    const int entry = m_compositeSeam->currentIndex();
    if (entry < 0) {
        m_nCompositeSeamCount = 0;
    } else {
        // Must come before the count, which compares the seamTag of each composite with the row;
        // row 0 counts those tagged 0.
        theCompositeModel().TagCompositesBySeam();
        m_nCompositeSeamCount = CountComposites([entry](const Composite& c) { return c.seamTag == entry; });
    }
    UpdateData(false);
}

void COptionsStatusPage::OnUserTag()
{
    CPersistentWaitCursor wait;
    UpdateData(true);
    if (m_nUserTag < 0) {
        m_nUserTagCount = 0;
    } else {
        // An untagged composite has userTag -1, so row 0 needs no search.
        std::int32_t index = -1; // "No User Tag"
        const QString chosen = m_userTag->currentText();
        const auto& tags = theCompositeTags().m_aTags;
        // Finds the index in m_aTags behind the chosen row, since userTag holds that index. In the
        // example of OnSetActive, row 2 shows B and yields 3. The first user tag of that name
        // wins.
        if (m_nUserTag > 0)
            for (std::size_t i = 0; i < tags.size(); ++i)
                if (tags[i].m_nKind == Tag::kManual && QString::fromStdString(tags[i].m_strName) == chosen) {
                    index = static_cast<std::int32_t>(i);
                    break;
                }
        m_nUserTagCount = CountComposites([index](const Composite& c) { return c.userTag == index; });
    }
    UpdateData(false);
}
