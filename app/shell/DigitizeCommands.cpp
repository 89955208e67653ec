// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/DigitizeCommands.h"

#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "shell/CommandState.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/NamesInUse.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "sections/CSectionSet.h"
#include "view/CContourCopyDialog.h"
#include "view/CQuarrixView.h"
#include "view/DigitizePrompts.h"
#include "view/OutlineDigitizing.h"
#include "view/PickFilter.h"
#include "view/ProcessScene.h"
#include "view/Snapping.h"
#include "view/VertexEdit.h"
#include "view/ViewInteraction.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include <platform/TextBlanks.h>

#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace CommandIds;

namespace {

// Connects the digitizing commands to the figure set, the envelope set and the vertex editor.
// InstallDigitizeCommands at the end registers the handlers above it and their keys. A new line
// goes from a chosen kind through start to finish, while the edit of an existing outline runs in
// two phases: beginPick leaves a callback number with the view, and the function registered under
// that number takes over once something is picked. The steps share the DigitizeState returned
// here, together with the prompt fields of the project settings and the edit indices of the
// envelope set. Accept and cancel both end in endEditCommand, which removes copies and restores
// what can be selected.
DigitizeState& state()
{
    return theViewInteraction().digitize;
}

// A frame without a document is accepted, so the handlers call this without checking first.
void modified(CMainFrame& frame)
{
    if (frame.document())
        frame.document()->SetModifiedFlag(true);
}

void clearPrompt()
{
    CProjectSettings& ps = theProjectSettings();
    ps.m_strPickPrompt.clear();
    ps.m_bPickPromptShown = 0;
}

// Any plane kind but kOblique passes. Starting a line and modifying an outline both refuse when
// this is false.
bool planarSection()
{
    return theSectionSet().currentSection.PlaneKind() != CSection::kOblique;
}

// A view slab thicker than a block, or of no thickness, may not sit on a
// level: the user decides. True to go on.
bool slabAccepted(const std::string& question)
{
    const BlockModel& m = theBlockModel();
    const CSection& s = theSectionSet().currentSection;
    // The slab is measured against the largest block side, whatever the view direction. With
    // blocks of 10 x 10 x 5, a corridor of 5 on both sides gives 10 and passes unasked, while 6 on
    // both sides gives 12 and asks. The sizes are taken absolute so that a negative Z size still
    // counts.
    const double largest = std::max(std::max(m.blockSizeX, m.blockSizeY), std::fabs(m.blockSizeZ));
    const double slab = std::fabs(s.corridorMinus) + std::fabs(s.corridorPlus);
    if (theProjectSettings().m_nModelType == 1 || !(slab > largest || (s.corridorMinus == 0.0f && s.corridorPlus == 0.0f)))
        return true;
    return DigitizePrompts::Current().AskYesNo(question);
}

void showBar(QToolBar* bar)
{
    if (bar && !bar->isVisible())
        bar->show();
}

// Only the kind digitized or picked can be selected.
void onlySelectable(std::int32_t key)
{
    // Selection is switched off first and then opened for the one segment, so the order matters.
    // The restriction lasts until ApplySelectability runs, as it does on finish, accept and
    // cancel.
    ViewSettings& view = theViewSettings();
    view.DisableSelection();
    view.SetSegmentSelectability(view.polygonSegmentKey, "everything=off");
    view.SetSegmentSelectability(key, "everything=!on");
}

// Whether a new line of the chosen kind may start; sets its mode.
bool startChecked(CMainFrame& frame, bool figure)
{
    const char* kind = figure ? "figures" : "envelopes";
    // Both refusals come before anything is changed, so a refused start leaves the modes, the bar
    // and the selectability as they were.
    if (!planarSection()) {
        DigitizePrompts::Current().Message(std::string("Cannot create ") + kind +
                                           " that are not on a plane.\nSwitch to a Plan, East-West, or North-South View");
        return false;
    }
    if (!slabAccepted(std::string("The current view plane may not be centered on a level in the model,\nOr may be "
                                  "more than one block thick.\n\nDo you still wish to continue with ") +
                      (figure ? "figure" : "envelope") + " creation?"))
        return false;
    showBar(frame.digitizeBar());
    const ViewSettings& view = theViewSettings();
    onlySelectable(figure ? view.figuresSegmentKey : view.envelopesSegmentKey);
    DigitizeState& d = state();
    // The two modes are set as an opposite pair. Finish and undo read them rather than the chosen
    // kind, so choosing another kind in the middle of a line does not redirect the line already
    // started.
    d.figureMode = figure ? 1 : 0;
    d.envelopeMode = figure ? 0 : 1;
    theProjectSettings().ResetExtentsIfEmpty();
    return true;
}

void onStartLine(CMainFrame& frame)
{
    DigitizeState& d = state();
    const bool figure = d.chosenFigure != 0;
    // With no kind chosen the test stops before startChecked, so the command ends without a
    // message or a question.
    if (!(figure || d.chosenEnvelope) || !startChecked(frame, figure))
        return;
    ViewSettings& view = theViewSettings();
    if (figure) {
        view.figuresVisible = 1;
        view.UpdateFigureSegments();
        // The step codes for envelopes are those for figures plus four: 1 and 5 start a line, 2
        // and 6 finish it, 4 and 8 take back a point.
        theFigureSet().DigitizeFigure(1);
    } else {
        view.envelopesVisible = 1;
        view.UpdateEnvelopeSegments();
        theEnvelopeSet().DigitizeContour(5);
    }
    d.digitizing = 1;
}

// Ends the line according to the mode set at its start. When neither mode is set it returns early,
// and the document is not marked as changed.
void onFinishLine(CMainFrame& frame)
{
    DigitizeState& d = state();
    const bool figure = d.figureMode != 0;
    if (figure)
        theFigureSet().DigitizeFigure(2);
    else if (d.envelopeMode)
        theEnvelopeSet().DigitizeContour(6);
    else
        return;
    theProjectSettings().m_bPickPromptShown = 0;
    d.kindChosen = 0;
    modified(frame);
    // The information bar describes the new figure.
    if (CQuarrixView* view = CQuarrixView::Of(&frame); view && figure && theFigureSet().figureCount > 0) {
        // Selected keys count from 1, so the figure count is itself the key of the last figure:
        // with three figures the key is 3, for index 2.
        view->selectedKey = theFigureSet().figureCount;
        view->selectionShown = 1;
    }
    // Lifts the restriction that onlySelectable set when the line was started.
    theViewSettings().ApplySelectability();
}

void onUndoPoint()
{
    const DigitizeState& d = state();
    if (d.figureMode)
        theFigureSet().DigitizeFigure(4);
    else if (d.envelopeMode)
        theEnvelopeSet().DigitizeContour(8);
}

void toggleSnap(std::int32_t mode)
{
    // One value holds the mode, so these snaps exclude each other. With kGrid on, choosing kSide
    // gives kSide, and choosing kGrid again gives kNone.
    std::int32_t& current = theProjectSettings().m_nSnapMode;
    current = current == mode ? SnapModes::kNone : mode;
}

// The typed snap distance when the text begins with a number.
void readSnapDistance(const QString& text)
{
    const std::string s = text.left(255).toStdString();
    double value = 0.0;
    // Text after the number is ignored: "12.5 m" stores 12.5. An empty box or text such as "abc"
    // converts nothing, and the former distance stays.
    if (std::sscanf(s.c_str(), "%lf", &value) == 1)
        theProjectSettings().m_dSnapValue = value;
}

// "Edit Contour", while its window is open.
QPointer<CContourCopyDialog>& contourDialog()
{
    // A QPointer turns null by itself when the dialog is destroyed, so the test for an open window
    // never meets a dangling pointer.
    static QPointer<CContourCopyDialog> dialog;
    return dialog;
}

void closeContourDialog()
{
    if (CContourCopyDialog* dialog = contourDialog()) {
        // The pointer is forgotten before the window closes, so a call that comes back here during
        // close() finds no dialog and does nothing.
        contourDialog() = nullptr;
        dialog->close();
    }
}

// Works as a switch: the same command opens the window and, while it is open, closes it.
void onModifyContour(CMainFrame& frame)
{
    if (contourDialog()) {
        closeContourDialog();
        return;
    }
    auto* dialog = new CContourCopyDialog(&frame);
    // When the user closes the window directly, this clears the pointer. Otherwise the next
    // command could take the window for an open one and close it instead of showing a new one.
    dialog->closed = [] { contourDialog() = nullptr; };
    contourDialog() = dialog;
    dialog->show();
}

// Edits end: previews of copies go, the selectability comes back.
void endEditCommand(CMainFrame& frame)
{
    closeContourDialog();
    ViewInteraction& vi = theViewInteraction();
    vi.pendingCopies.clear();
    ViewSettings& view = theViewSettings();
    scene::Scene& s = theScene();
    // Errors are muted for the deletions alone, since a copy's key may no longer exist in the
    // scene. They must be switched on again right after the loop, or later errors would go unseen.
    s.setSystemOptions("no errors");
    for (const std::int32_t key : view.copyPolygonKeys)
        s.deleteByKey(key);
    s.setSystemOptions("errors");
    // The list is emptied once its keys are deleted, so the next edit does not try to delete them
    // again.
    view.copyPolygonKeys.clear();
    view.ApplySelectability();
    s.updateDisplay();
    if (CQuarrixView* v = CQuarrixView::Of(&frame))
        v->update();
}

void onAccept(CMainFrame& frame)
{
    DigitizeState& d = state();
    // The flag and the index are copied before the accept command, so the selection below does not
    // depend on what that command leaves in the state.
    const bool figure = d.editingFigure != 0;
    const std::int32_t edited = d.editedFigureId;
    VertexEditCommand(VertexCommands::kAccept, 0);
    theProjectSettings().m_bPickPromptShown = 0;
    modified(frame);
    if (CQuarrixView* view = CQuarrixView::Of(&frame); view && figure) {
        // The stored index counts from 0 and the selected key from 1: figure index 4 becomes key
        // 5.
        view->selectedKey = edited + 1;
        view->selectionShown = 1;
    }
    endEditCommand(frame);
}

// Ends the edit like onAccept, but without marking the document as changed and without selecting a
// figure.
void onCancel(CMainFrame& frame)
{
    theViewSettings().ApplySelectability();
    VertexEditCommand(VertexCommands::kCancel, 0);
    theProjectSettings().m_bPickPromptShown = 0;
    endEditCommand(frame);
}

// The edited contour is saved, then taken out of its envelope.
void onDeleteContour(CMainFrame& frame)
{
    if (!DigitizePrompts::Current().AskYesNo("Delete selected contour?"))
        return;
    // The accept ends the edit and clears the copies before the contour list is changed. It also
    // means that the vertex edits are saved even though the contour is then removed.
    onAccept(frame);
    EnvelopeSet& set = theEnvelopeSet();
    const std::int32_t ei = set.editEnvelope, ci = set.editContour;
    // The edit indices are checked against the lists as they stand after the accept, since an old
    // index would erase the wrong contour or reach past the end.
    if (ei < 0 || ei >= static_cast<std::int32_t>(set.envelopes.size()))
        return;
    Envelope& e = set.envelopes[static_cast<std::size_t>(ei)];
    if (ci >= 0 && ci < static_cast<std::int32_t>(e.contours.size()))
        e.contours.erase(e.contours.begin() + ci);
    // contourCount repeats the size of the list and has to be set after each change to it. An
    // envelope that loses its last contour here stays in the set; unlike the retag command, this
    // one does not offer to remove it.
    e.contourCount = static_cast<std::int32_t>(e.contours.size());
    // The limits depend on the contours, so a change to the contours marks them as no longer
    // valid.
    set.limitsValid = 0;
    set.DrawEnvelope(ei);
    theViewSettings().UpdateEnvelopeSegments();
    modified(frame);
}

// The edited contour moves to another envelope, a new one or an existing
// one; the edit goes on with it there.
void onRetagContour(CMainFrame& frame)
{
    EnvelopeSet& set = theEnvelopeSet();
    std::vector<std::string> names;
    // The names are listed in the order of the envelopes, so the index chosen in the dialog serves
    // directly as an index into the set.
    for (const Envelope& e : set.envelopes)
        names.push_back(e.name);
    DigitizePrompts::Retag answer;
    // A new envelope takes no name an envelope, a seam or a user tag holds:
    // asked again.
    const std::vector<std::string> taken = ObjectNamesInUse();
    // The answer is declared outside the loop, so a refused name goes back to the dialog with the
    // other entries. Cancelling leaves before anything has been moved.
    for (;;) {
        if (!DigitizePrompts::Current().RetagContour(names, answer))
            return;
        // Trimmed before the comparison, so a name with blanks around it cannot pass as different
        // from the same name without them.
        answer.newName = platform::trimmed(answer.newName);
        // The name is tested just for a new envelope; for an existing one the index decides.
        if (!answer.createNew || !NameTaken(taken, answer.newName))
            break;
        DigitizePrompts::Current().Message(kObjectNameTaken);
    }
    const std::int32_t ei = set.editEnvelope, ci = set.editContour;
    // The indices are tested before the contour is taken out of its envelope, so an edit that has
    // lost its contour ends with a message and unchanged lists.
    if (ei < 0 || ei >= static_cast<std::int32_t>(set.envelopes.size()) || ci < 0 ||
        ci >= static_cast<std::int32_t>(set.envelopes[static_cast<std::size_t>(ei)].contours.size())) {
        DigitizePrompts::Current().Message("The contour being edited is no longer in the project.");
        return;
    }
    // Choosing the envelope the contour is already in changes nothing, and the document is not
    // marked. From here on source and target are different envelopes.
    if (!answer.createNew && answer.existingIndex == ei)
        return;
    if (!answer.createNew && (answer.existingIndex < 0 || answer.existingIndex >= static_cast<std::int32_t>(set.envelopes.size())))
        return;
    // Copied before the erase, which destroys the element in the list.
    Envelope::Contour contour = set.envelopes[static_cast<std::size_t>(ei)].contours[static_cast<std::size_t>(ci)];
    // This reference is good only until AddEnvelope, which may move the envelopes in memory. The
    // code after it goes back to the set by index.
    Envelope& from = set.envelopes[static_cast<std::size_t>(ei)];
    from.contours.erase(from.contours.begin() + ci);
    from.contourCount = static_cast<std::int32_t>(from.contours.size());
    std::int32_t target = answer.existingIndex;
    if (answer.createNew) {
        // A new envelope, its run tables empty until the limits run.
        Envelope e;
        e.name = answer.newName;
        e.density = static_cast<float>(answer.density);
        // The colour holds red in its lowest byte, then green, then blue: 0x336699 gives red 0x99,
        // green 0x66 and blue 0x33.
        e.red = static_cast<std::uint8_t>(answer.colour & 0xFF);
        e.green = static_cast<std::uint8_t>((answer.colour >> 8) & 0xFF);
        e.blue = static_cast<std::uint8_t>((answer.colour >> 16) & 0xFF);
        CProjectSettings& ps = theProjectSettings();
        for (const DPoint3D& p : contour) {
            const double c[3] = {p.x, p.y, p.z};
            for (std::size_t a = 0; a < 3; ++a) {
                // The project's extents grow along with the envelope's own limits. With a project
                // range in x from 0 to 100, a point at 120 moves the maximum to 120 and leaves the
                // minimum alone.
                ps.m_ptMin[a] = std::min(ps.m_ptMin[a], c[a]);
                ps.m_ptMax[a] = std::max(ps.m_ptMax[a], c[a]);
            }
            e.minX = std::min(e.minX, p.x), e.maxX = std::max(e.maxX, p.x);
            e.minY = std::min(e.minY, p.y), e.maxY = std::max(e.maxY, p.y);
            e.minZ = std::min(e.minZ, p.z), e.maxZ = std::max(e.maxZ, p.z);
        }
        e.contours.push_back(std::move(contour));
        e.contourCount = 1;
        target = set.AddEnvelope(std::move(e));
    } else {
        Envelope& to = set.envelopes[static_cast<std::size_t>(target)];
        to.contours.push_back(std::move(contour));
        to.contourCount = static_cast<std::int32_t>(to.contours.size());
    }
    set.editEnvelope = target;
    // The contour was added at the end, so its index is the new size less one: a fourth contour
    // gets index 3. The edit follows it there, and a later delete or retag finds it.
    set.editContour = static_cast<std::int32_t>(set.envelopes[static_cast<std::size_t>(target)].contours.size()) - 1;
    set.limitsValid = 0;
    // An envelope left without a contour would hold nothing: it goes, once
    // the user agrees.
    const std::string left = set.envelopes[static_cast<std::size_t>(ei)].name;
    if (set.envelopes[static_cast<std::size_t>(ei)].contours.empty()
        && DigitizePrompts::Current().AskYesNo("The envelope \"" + left
                                               + "\" has no contour left.\nDo you want to remove it?")) {
        const ClearedChoices cleared = set.DeleteEnvelope(static_cast<std::size_t>(ei));
        // Removing an envelope moves those behind it down by one place. A contour moved from
        // envelope 1 to envelope 4 is in envelope 3 afterwards; a target in front of the removed
        // one keeps its index.
        if (set.editEnvelope > ei)
            --set.editEnvelope;
        // The envelopes behind it have new places: their tags and drawings.
        theCompositeModel().TagCompositesByEnvelope();
        for (std::int32_t i = 0; i < set.count; ++i)
            set.DrawEnvelope(i);
        if (!cleared.Empty())
            DigitizePrompts::Current().Message(cleared.Told("Envelopes", "deleted"));
    } else {
        // Nothing changed its place, so it is enough to draw the two envelopes whose contours
        // changed.
        set.DrawEnvelope(ei);
        set.DrawEnvelope(target);
    }
    theViewSettings().UpdateEnvelopeSegments();
    theScene().updateDisplay();
    modified(frame);
}

// Phase 1 of a two-phase command: the prompt shown, the view waiting for
// a pick. False when there is no view.
bool beginPick(CMainFrame& frame, const char* prompt, std::int32_t callback, std::int32_t type)
{
    CQuarrixView* view = CQuarrixView::Of(&frame);
    if (!view)
        return false;
    frame.ShowPrompt(QString::fromLatin1(prompt));
    // The number must be one registered with SetPickCallback in InstallDigitizeCommands: 1 and 2
    // modify a figure or an envelope, 3 deletes a figure, 4 selects an anchor and 5 recalculates a
    // figure. It is stored before the pick begins.
    view->pickCallback = callback;
    view->BeginPick(prompt, type, 0);
    return true;
}

// Phase 2 starts: the view idle again, nothing waiting.
void endPick(CQuarrixView& view)
{
    // Each function that receives a pick calls this first, so its questions and messages appear
    // with the view already idle. The picked key is not reset here, and the callers read it
    // afterwards.
    theViewInteraction().InteractionMode = InteractionModes::kIdle;
    view.pickCallback = -1;
    view.pickCursor = 0;
    view.UpdateCursor();
}

void onSelectAnchor(CMainFrame& frame)
{
    // A pick can begin only from an idle view; otherwise it would take the place of the action in
    // progress.
    if (theViewInteraction().idle())
        beginPick(frame, "Select a Vertex", 4, PickTypes::kEditedPolyline);
}

void selectAnchorPicked(CQuarrixView& view)
{
    endPick(view);
    VertexEditCommand(VertexCommands::kSelectAnchor, view.pickedKey);
    // The bar stays empty until the edit ends.
    theProjectSettings().m_strPickPrompt.clear();
}

// The picked outline must lie on the view section: its first point within
// a tenth of a block of the section's reference point across the view.
bool onSection(const DPoint3D& p, const char* what)
{
    const CSection& s = theSectionSet().currentSection;
    const BlockModel& m = theBlockModel();
    const std::int32_t orientation = ViewOrientation();
    double off = 0.0, limit = 0.0;
    const char* axis = "Z";
    // Orientation 0 is the plan view and compares Z, 2 is the east-west view and compares Y, and
    // any other value compares X. With blocks 10 high and the section at 250, the limit is 1: a
    // first point at 250.8 is accepted and one at 251.5 is refused.
    if (orientation == 0) {
        off = p.z - s.anchorZ;
        limit = std::fabs(m.blockSizeZ) / 10.0;
    } else if (orientation == 2) {
        off = p.y - s.anchorY;
        limit = std::fabs(m.blockSizeY) / 10.0;
        axis = "Y";
    } else {
        off = p.x - s.anchorX;
        limit = std::fabs(m.blockSizeX) / 10.0;
        axis = "X";
    }
    if (std::fabs(off) <= limit)
        return true;
    DigitizePrompts::Current().Message(std::string("The current view section does not match the selected contour.\n"
                                                   "Switch to a view section with the same ") +
                                       axis + " origin as the " + what + " before editing.");
    // The edit does not begin, so the prompt flag is reset here on behalf of both callers.
    theProjectSettings().m_bPickPromptShown = 0;
    return false;
}

// An outline as the vertex editor takes it: scene points, the first again.
std::vector<FPoint3D> ring(const std::vector<DPoint3D>& outline)
{
    const CProjectSettings::Point& o = theProjectSettings().m_ptOrigin;
    std::vector<FPoint3D> out;
    // The origin is subtracted in double before the value is narrowed to float. A northing of
    // 6543210.25 with an origin of 6543000 becomes 210.25 exactly, whereas a float of the full
    // size moves in steps of 0.5 and would lose the quarter.
    for (const DPoint3D& p : outline)
        out.push_back({static_cast<float>(p.x - o[0]), static_cast<float>(p.y - o[1]), static_cast<float>(p.z - o[2])});
    if (!out.empty())
        out.push_back(out.front());
    return out;
}

bool beginEdit(const std::vector<DPoint3D>& outline)
{
    const std::vector<FPoint3D> points = ring(outline);
    // The editor gets the number of different points, without the closing one: a square is passed
    // as five points and the count 4. The test for an empty list comes first, so a count of -1 is
    // never passed. A result of 1 means that the edit has begun.
    return !points.empty() && BeginVertexEdit(static_cast<std::int32_t>(points.size()) - 1, points.data(), 0) == 1;
}

// Phase 1 of Modify Figure and Modify Envelope.
void beginModify(CMainFrame& frame, bool figure)
{
    if (!theViewInteraction().idle())
        return;
    const char* kind = figure ? "figures" : "envelopes";
    if (!planarSection()) {
        DigitizePrompts::Current().Message(std::string("Must be on a planar view to edit ") + kind +
                                           ".\nSwitch to a Plan, East-West, or North-South View");
        return;
    }
    if (!slabAccepted(figure ? "The current view plane may not be centered on a level in the model,\nOr may be more "
                               "than one block thick.\nDo you still wish to continue with modification?"
                             : "The current view plane may not be centered on a level in the model,\nOr may be more "
                               "than one block thick.\n\nDo you still wish to continue with modification?"))
        return;
    showBar(frame.digitizeBar());
    showBar(frame.modifyBar());
    const ViewSettings& view = theViewSettings();
    onlySelectable(figure ? view.figuresSegmentKey : view.envelopesSegmentKey);
    // A pick is begun only when there is something of that kind to pick, so an empty set brings no
    // prompt.
    if (figure && !theFigureSet().figures.empty())
        beginPick(frame, "Select A Figure", 1, PickTypes::kFigureOutlines);
    else if (!figure && !theEnvelopeSet().envelopes.empty())
        beginPick(frame, "Select An Envelope Contour to Modify", 2, PickTypes::kEnvelopes);
    if (!figure)
        SetPickFilter(theProjectSettings().m_nPickObject);
}

void modifyFigurePicked(CQuarrixView& view)
{
    endPick(view);
    FigureSet& figures = theFigureSet();
    const std::int32_t index = view.PickedNameIndex();
    if (index < 0 || index >= static_cast<std::int32_t>(figures.figures.size())) {
        figures.currentFigure = 0;
        DigitizePrompts::Current().Message("Invalid Figure Selected");
        return;
    }
    figures.currentFigure = index;
    const Figure& f = figures.figures[static_cast<std::size_t>(index)];
    // The test for an empty outline has to come first, because front() needs at least one point.
    if (f.outline.empty() || !onSection(f.outline.front(), "figure"))
        return;
    // The state below is set after the user has agreed and the vertex editor has taken the
    // outline. A refusal at either step leaves no edit marked as active.
    if (!DigitizePrompts::Current().AskYesNo("Modify figure named " + f.name) || !beginEdit(f.outline))
        return;
    DigitizeState& d = state();
    // Stored counting from 0; onAccept adds one to select the figure.
    d.editedFigureId = index;
    d.editedPlaneKind = f.orientation;
    d.editingFigure = 1;
    d.vertexEditActive = 1;
    // With the mode cleared, undo and finish no longer go to the digitized figure while its
    // vertices are edited.
    d.figureMode = 0;
}

void modifyEnvelopePicked(CQuarrixView& view)
{
    endPick(view);
    EnvelopeSet& set = theEnvelopeSet();
    std::int32_t envelope = 0, contour = 0;
    view.PickedContour(envelope, contour);
    // Called on each way out of this function, so the user's pick filter applies again whether the
    // edit began or not.
    const auto refilter = [] { SetPickFilter(theProjectSettings().m_nPickObject); };
    // The order of the tests matters: the contour index is compared with its list only after the
    // envelope index is known to be valid.
    if (envelope < 0 || envelope >= static_cast<std::int32_t>(set.envelopes.size()) || contour < 0 ||
        contour >= static_cast<std::int32_t>(set.envelopes[static_cast<std::size_t>(envelope)].contours.size())) {
        DigitizePrompts::Current().Message("Invalid Envelope Selected");
        refilter();
        return;
    }
    const Envelope& e = set.envelopes[static_cast<std::size_t>(envelope)];
    const Envelope::Contour& c = e.contours[static_cast<std::size_t>(contour)];
    if (c.empty() || !onSection(c.front(), "contour")) {
        refilter();
        return;
    }
    const CSection& s = theSectionSet().currentSection;
    const std::int32_t orientation = ViewOrientation();
    const char* word = orientation == 0 ? "Plan Orientation" : orientation == 2 ? "E-W Orientation" : "N-S Orientation";
    const double coordinate = orientation == 0 ? s.anchorZ : orientation == 2 ? s.anchorY : s.anchorX;
    char question[512];
    // The length is bounded, so a very long envelope name shortens the question instead of
    // overrunning the buffer. In a plan view at 250 it ends with "Plan Orientation(coord: 250.0)".
    std::snprintf(question, sizeof question, "Modify envelope %s, %s(coord: %.1lf)", e.name.c_str(), word, coordinate);
    if (!DigitizePrompts::Current().AskYesNo(question) || !beginEdit(c)) {
        refilter();
        return;
    }
    // Delete and retag find the contour through these two indices, so they are set together and
    // only once the edit has begun.
    set.editEnvelope = envelope;
    set.editContour = contour;
    DigitizeState& d = state();
    d.editedPlaneKind = orientation;
    d.editingContour = 1;
    d.vertexEditActive = 1;
    d.envelopeMode = 0;
    refilter();
}

// The figure of a pick's number (1-based), or null.
Figure* pickedFigure(const CQuarrixView& view)
{
    FigureSet& figures = theFigureSet();
    const std::int32_t a = view.pickedKey;
    // The key is tested against both the count and the list. With three figures the keys 1 to 3
    // give the indices 0 to 2, while 0 and 4 give null.
    return a >= 1 && a <= figures.figureCount && a <= static_cast<std::int32_t>(figures.figures.size())
        ? &figures.figures[static_cast<std::size_t>(a - 1)]
        : nullptr;
}

void deleteOneFigurePicked(CMainFrame& frame, CQuarrixView& view)
{
    endPick(view);
    theProjectSettings().m_strPickPrompt.clear();
    FigureSet& figures = theFigureSet();
    if (const Figure* f = pickedFigure(view);
        f && DigitizePrompts::Current().AskYesNo("delete Figure " + f->name + " ?")) {
        // The figure pointer refers into this list and must not be used after the erase.
        figures.figures.erase(figures.figures.begin() + (view.pickedKey - 1));
        figures.figureCount = static_cast<std::int32_t>(figures.figures.size());
        // Keeps the current index inside the shorter list. With three figures and index 2 current,
        // a deletion gives 1; when the last figure goes it becomes -1, the value deleteAllFigures
        // also sets.
        figures.currentFigure = std::min(figures.currentFigure, figures.figureCount - 1);
        figures.DrawAllFigures();
        figures.ApplyColourTable();
        theViewSettings().UpdateVisibility();
        modified(frame);
    }
    theProjectSettings().m_bPickPromptShown = 0;
}

void recalculateOneFigurePicked(CMainFrame& frame, CQuarrixView& view)
{
    endPick(view);
    frame.ShowPrompt(QString());
    FigureSet& figures = theFigureSet();
    if (const Figure* f = pickedFigure(view)) {
        // The name is copied, so the recalculation does not work from a reference into the figure
        // list it may change.
        const std::string name = f->name;
        // The envelope limits are computed before the figure is recalculated, so they are up to
        // date when it runs.
        theEnvelopeSet().ComputeBenchEstimationLimits();
        figures.RecalculateFigure(name);
        figures.ApplyColourTable();
        view.update();
        view.selectedKey = view.pickedKey;
        view.selectionShown = 1;
    }
    theProjectSettings().m_bPickPromptShown = 0;
}

void deleteAllFigures(CMainFrame& frame)
{
    if (!DigitizePrompts::Current().AskYesNo("This action will delete all figures, do you want to continue?"))
        return;
    FigureSet& figures = theFigureSet();
    figures.figures.clear();
    figures.figureCount = 0;
    figures.currentFigure = -1;
    figures.DrawAllFigures();
    theScene().updateDisplay();
    modified(frame);
}

} // namespace

void InstallDigitizeCommands(CMainFrame& frame)
{
    // The handlers keep this pointer, so the frame has to live as long as they can be called.
    CMainFrame* f = &frame;
    DigitizePrompts::SetParent(f);
    const auto on = [f](int id, std::function<void()> run, const char* keys = nullptr) {
        f->SetCommandHandler(id, std::move(run));
        // A shortcut is set only when keys are given and the frame has an action for the command;
        // the handler is registered either way.
        if (keys)
            if (QAction* a = f->action(id))
                a->setShortcut(QKeySequence(QString::fromLatin1(keys)));
    };

    // The kind of the next line.
    on(ID_CREATE_FIGURE, [] {
        // Choosing a kind draws nothing yet; it settles what the next start command creates. The
        // two choices are set as opposites, so one menu mark is shown.
        DigitizeState& d = state();
        d.chosenFigure = 1;
        d.chosenEnvelope = 0;
        d.kindChosen = 1;
    });
    on(ID_CREATE_ENVELOPE, [] {
        DigitizeState& d = state();
        d.chosenFigure = 0;
        d.chosenEnvelope = 1;
        d.kindChosen = 1;
    });
    f->SetCommandMark(ID_CREATE_FIGURE, [](const CommandState&) { return state().chosenFigure != 0; });
    f->SetCommandMark(ID_CREATE_ENVELOPE, [](const CommandState&) { return state().chosenEnvelope != 0; });

    on(ID_START_LINE, [f] { onStartLine(*f); }, "Ctrl+Ins");
    on(ID_FINISH_LINE, [f] { onFinishLine(*f); }, "Ctrl+Return");
    on(ID_UNDO_POINT, [] { onUndoPoint(); }, "Ctrl+Del");

    // Snaps: each mode on, or back to none when it was on.
    const struct {
        int id;
        std::int32_t mode;
        const char* keys;
    } snaps[] = {{ID_SNAP_BLOCK, SnapModes::kBlockCorner, "Ctrl+Shift+B"},
                 {ID_SNAP_FIGURE, SnapModes::kFigureVertex, "Ctrl+Shift+F"},
                 {ID_SNAP_ENVELOPE, SnapModes::kEnvelopeVertex, "Ctrl+Shift+E"},
                 {ID_SNAP_GRID, SnapModes::kGrid, "Ctrl+Shift+G"},
                 {ID_SNAP_SIDE, SnapModes::kSide, "Ctrl+Shift+S"}};
    for (const auto& snap : snaps) {
        // Copied for the two lambdas, because the table is local and gone by the time they run.
        const std::int32_t mode = snap.mode;
        on(snap.id, [mode] { toggleSnap(mode); }, snap.keys);
        f->SetCommandMark(snap.id, [mode](const CommandState&) { return theProjectSettings().m_nSnapMode == mode; });
    }
    on(ID_SNAP_COORDINATE, [f] {
        if (SnapToCoordinate(f))
            if (CQuarrixView* v = CQuarrixView::Of(f))
                v->update();
    }, "Ctrl+Shift+C");
    f->SetCommandMark(ID_SNAP_COORDINATE,
                      [](const CommandState&) { return theProjectSettings().m_nSnapMode == SnapModes::kCoordinate; });
    // Middle and Distance: off with the prompt cleared, or on with the
    // other one off and the prompt for their first click.
    const auto twoClick = [f](std::int32_t DigitizeState::*snap, std::int32_t DigitizeState::*other,
                              const char* prompt) {
        // The handler names its own flag and the other one by member pointer. With Distance on,
        // choosing Middle clears snapDistance, sets snapMiddle and asks for the first point;
        // choosing Middle again clears it along with the prompt.
        DigitizeState& d = state();
        if (d.*snap) {
            d.*snap = 0;
            clearPrompt();
            return;
        }
        d.*other = 0;
        d.*snap = 1;
        f->ShowPrompt(QString::fromLatin1(prompt));
    };
    on(ID_SNAP_MIDDLE, [twoClick] { twoClick(&DigitizeState::snapMiddle, &DigitizeState::snapDistance, "Select first point"); },
       "Ctrl+Shift+X");
    on(ID_SNAP_DISTANCE, [twoClick] { twoClick(&DigitizeState::snapDistance, &DigitizeState::snapMiddle, "Select base point"); },
       "Ctrl+Shift+D");
    f->SetCommandMark(ID_SNAP_MIDDLE, [](const CommandState&) { return state().snapMiddle != 0; });
    f->SetCommandMark(ID_SNAP_DISTANCE, [](const CommandState&) { return state().snapDistance != 0; });
    // The snap distance: read when its box is left or Return is pressed.
    if (QToolBar* bar = f->digitizeBar())
        if (auto* edit = bar->findChild<QLineEdit*>(QStringLiteral("32869"))) {
            // The box is given as the context object, so Qt drops the connection when the box is
            // destroyed.
            QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] { readSnapDistance(edit->text()); });
            on(ID_SNAP_EDIT_PLACE, [edit] { readSnapDistance(edit->text()); });
        }

    // Vertex editing.
    on(ID_SELECT_ANCHOR, [f] { onSelectAnchor(*f); }, "A");
    // Pick callbacks are registered with the view class rather than with one view, so the function
    // gets the view that was picked in as its argument.
    CQuarrixView::SetPickCallback(4, [](CQuarrixView& v) { selectAnchorPicked(v); });
    // The anchor command is the one that passes a picked key to the vertex editor; these pass 0.
    on(ID_ERASE_POINT, [] { VertexEditCommand(VertexCommands::kRemove, 0); }, "Del");
    on(ID_ADD_POINT, [] { VertexEditCommand(VertexCommands::kArmInsert, 0); }, "Ins");
    on(ID_MOVE_POINT, [] { VertexEditCommand(VertexCommands::kArmMove, 0); }, "M");
    on(ID_NEXT_POINT, [] { VertexEditCommand(VertexCommands::kNext, 0); }, "Right");
    on(ID_PREVIOUS_POINT, [] { VertexEditCommand(VertexCommands::kPrevious, 0); }, "Left");
    on(ID_ACCEPT_CHANGES, [f] { onAccept(*f); }, "Return");
    on(ID_CANCEL_CHANGES, [f] { onCancel(*f); }, "Esc");
    // The marks show which operation is armed: 0 for inserting a point and 1 for moving one.
    f->SetCommandMark(ID_ADD_POINT, [](const CommandState&) { return state().vertexOperation == 0; });
    f->SetCommandMark(ID_MOVE_POINT, [](const CommandState&) { return state().vertexOperation == 1; });

    on(ID_DELETE_CONTOUR, [f] { onDeleteContour(*f); });
    on(ID_MODIFY_CONTOUR, [f] { onModifyContour(*f); });
    on(ID_RETAG_CONTOUR, [f] { onRetagContour(*f); });

    // Their keys come with their menu texts.
    on(ID_MODIFY_FIGURE, [f] { beginModify(*f, true); });
    on(ID_MODIFY_ENVELOPE, [f] { beginModify(*f, false); });
    CQuarrixView::SetPickCallback(1, [](CQuarrixView& v) { modifyFigurePicked(v); });
    CQuarrixView::SetPickCallback(2, [](CQuarrixView& v) { modifyEnvelopePicked(v); });

    // The figures picked one at a time, or all.
    on(ID_DELETE_ONE_FIGURE, [f] {
        if (theViewInteraction().idle())
            beginPick(*f, "Select a figure to delete", 3, PickTypes::kFigureOutlines);
    });
    // Unlike callbacks 1 and 2, this one and 5 keep the frame, which they need for the changed
    // flag or the prompt.
    CQuarrixView::SetPickCallback(3, [f](CQuarrixView& v) { deleteOneFigurePicked(*f, v); });
    on(ID_RECALCULATE_ONE_FIGURE, [f] {
        if (theViewInteraction().idle())
            beginPick(*f, "Select a figure to recalculate", 5, PickTypes::kFigureOutlines);
    });
    CQuarrixView::SetPickCallback(5, [f](CQuarrixView& v) { recalculateOneFigurePicked(*f, v); });
    on(ID_DELETE_ALL_FIGURES, [f] { deleteAllFigures(*f); });
}
