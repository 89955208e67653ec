// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"
#include "objects/Envelope.h"

#include "project/CParamsRotation.h"
#include "project/ListChange.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GeoEnvelope;

// An envelope of the project's framework envelope set chosen for a run: the
// switch, the name and the envelope's identity in the set, through which
// the run reaches the envelope as the set holds it now (read again from its
// file, it is still the one chosen).
struct FrameworkEnvelopeChoice {
    std::uint8_t selected = 0;
    std::string name;
    // GeoEnvelopesSetInfo::serial of the envelope chosen; 0 when the set
    // held no envelope of the name when it was chosen (found by name then).
    std::uint64_t serial = 0;
    // The envelope of the name went from the set: the choice holds none and
    // keeps the name to tell it, and a new envelope of that name is not
    // taken for it until it is chosen again.
    bool gone = false;

    // The envelope in the project's set now; null when it holds none.
    GeoEnvelope* getEnvelope() const;
};
namespace platform { class CArchive; }

// The process-wide collection of the program's own envelopes: the envelopes
// in creation order, the one priority order that estimation and
// classification share, the selections outside all envelopes, the switches
// of the runs and the bench estimation limits, the column layout and
// rotations of envelope dataset files.
class EnvelopeSet {
public:
    EnvelopeSet();

    // New project: no envelopes, no priority, limits out of date, the Whittle
    // selection outside all envelopes off, no choice gone; the other
    // selections, the column layout and the rotations stay.
    void Reset();

    // The collection's record of the project file. Writing completes the
    // priority order and marks the limits out of date (they are not stored);
    // a damaged record raises the archive's error and leaves the collection
    // as it was. Returns 1.
    int Serialize(platform::CArchive& ar);

    // Takes envelope index out of the collection: the envelopes behind it
    // and the priority entries that name them move down, the limits are out
    // of date, and the drawn envelopes' segments are emptied for a redraw.
    // Every other holder of an envelope by its place follows through the
    // installed follower; returns the settings that chose the envelope (now
    // none, or keeping what else they chose), for the caller to tell. The composites' envelope tags
    // are the caller's to refresh.
    ClearedChoices DeleteEnvelope(std::size_t index);
    // The envelopes as one edit of their list left them (change runs from
    // the collection's names): they move to their new places under their
    // new names, those that went are taken out, and the priority entries,
    // the limits, the drawn segments and every other holder follow as on a
    // deletion. The edit brings no new envelope (one that came in would be
    // an empty one of its name). Returns the settings that lost a chosen
    // envelope, as on a deletion.
    ClearedChoices ApplyEdit(const ListChange& change);
    // Appends a new envelope, last in priority; the limits are out of date.
    // Every holder of an envelope by its place follows, the envelopes there
    // before keeping theirs and the new one taking the defaults. Returns
    // its index.
    std::int32_t AddEnvelope(Envelope envelope);

    // The envelopes' names in collection order.
    std::vector<std::string> Names() const;

    // Brings the per-bench runs up to date; returns at once while they are.
    // Every block of the grid goes to the first envelope of the priority
    // order that holds it (its contours on the block's bench, or its block
    // runs), else to the outside runs. Returns 1.
    std::int32_t ComputeBenchEstimationLimits();
    // Appends the runs of one contour to the rows of one bench (indexed by
    // row minus the model's lowest row).
    void ComputeContourRuns(const Envelope::Contour& contour, std::vector<std::vector<std::int32_t>>& rows) const;
    // Moves vertex a of the working polygon points[start..end] (closed by
    // its end point) off a row line by dy, and by up to ten dx sideways,
    // until its old position lies inside the moved polygon; 1 when a trial
    // was accepted, else 0 (the vertex stays at the last trial).
    static std::int32_t NudgeContourVertex(std::vector<DPoint3D>& points, std::int32_t start, std::int32_t end,
                                           std::int32_t a, double dx, double dy);

    // The contour digitizer: 5 starts a line, 6 ends it (a new envelope or
    // one more contour of an existing one, named in "Create Envelope"), 8
    // takes the last point back; other events do nothing. Returns 1.
    std::int32_t DigitizeContour(std::int32_t event);
    // Draws envelope i into "?Model/envelopes/env<i>": slabs when its
    // rendering mode is not 0, else closed outlines. An index outside the
    // collection raises std::out_of_range. Returns 1.
    std::int32_t DrawEnvelope(std::int32_t i);
    std::int32_t DrawEnvelopeOutline(std::int32_t i);
    std::int32_t DrawEnvelopeSolid(std::int32_t i);
    // Every envelope drawn afresh, once the scene exists: the segments of
    // envelopes that are gone go with their drawings.
    void RedrawEnvelopes();

    // "Block &Limits (L3D)" for one envelope: asks for the file and writes
    // the envelope's runs. 1 when written, 0 when cancelled or refused.
    std::int32_t SaveBlockLimitFile(const std::string& name);

    // The priority order as the collection stores it: its first count
    // entries, completed by every envelope it does not list, in index order.
    void CompletedPriority(std::vector<std::int32_t>& order) const;

    // The runs and the name of an entry of a run's envelope list: an
    // envelope index, or -1 for the blocks outside all envelopes (no name).
    const BlockRuns& EntryRuns(std::int32_t entry) const;
    std::string EntryName(std::int32_t entry) const;

    // The first envelope of the priority order whose runs hold the column
    // at the bench and row positions (counted from the block model's lowest
    // bench and row); -1 when none does. order is scratch for the order.
    std::int32_t EnvelopeAt(std::int64_t bench, std::int64_t row, std::int32_t column,
                            std::vector<std::int32_t>& order) const;

    std::int32_t count = 0;
    std::vector<Envelope> envelopes;
    std::vector<std::int32_t> priority;
    // Work lists of the estimator and the classifier; not stored.
    std::vector<std::int32_t> estimationList;
    std::vector<std::int32_t> classificationList;
    std::int32_t editEnvelope = 0;
    std::int32_t editContour = 0;
    std::int32_t estimationDomainCount = 0;
    std::int32_t limitsValid = 0;
    std::int32_t estimationOutsideTagSelected = 0;
    std::int32_t classificationOutsideTagSelected = 0;
    std::int32_t estimateOutside = 0;
    std::int32_t classifyOutside = 0;
    std::int32_t whittleOutside = 0;
    // The runs whose choice of envelopes (or of composites by their
    // envelopes or seams) lost every item it held and chooses none
    // (GoneEnvelopeChoices).
    std::int32_t choicesGone = 0;
    ColumnLayout digColumns;
    BlockRuns outsideRuns;
    // The envelopes the estimation and the classification visit, in
    // envelope order, -1 last for the blocks outside all envelopes; rebuilt
    // by the runs. The estimation's count is written by its command.
    std::int32_t estimationEntryCount = 0;
    std::vector<std::int32_t> estimationEntries;
    std::vector<std::int32_t> classificationEntries;
    // The estimation's framework envelopes: one limits the blocks estimated,
    // the other the composites used.
    FrameworkEnvelopeChoice estimationLimit;
    FrameworkEnvelopeChoice estimationScreen;
    // The framework envelopes that limit the block and the composite
    // exports ("Limit Export by External Envelope"); not stored.
    FrameworkEnvelopeChoice blockExportLimit;
    FrameworkEnvelopeChoice compositeExportLimit;
    CParamsRotation importRotation;
    CParamsRotation exportRotation;
    std::int32_t rotateOnImport = 0; // not stored
    std::int32_t rotateOnExport = 0; // not stored
    // How often the limits were brought up to date (they are costly).
    std::int32_t limitComputations = 0;
    // What the limits gave, per bench and row: the runs of claimed columns
    // with the envelope that claimed them, ascending. EnvelopeAt reads it
    // while the limits are valid. Not stored.
    struct ClaimRun {
        std::int32_t first, last, envelope;
    };
    std::vector<std::vector<std::vector<ClaimRun>>> claimRuns;

private:
    void Store(platform::CArchive& ar);
    void Load(platform::CArchive& ar);
};

// 1 when q lies inside the closed polygon of the first n points in plan
// (even-odd rule; a vertex on q's line counts as above it), else 0.
std::int32_t PointInContourXY(const DPoint3D* points, std::int32_t n, const DPoint3D& q);

// The process-wide envelope collection.
EnvelopeSet& theEnvelopeSet();
