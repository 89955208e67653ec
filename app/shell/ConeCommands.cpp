// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ConeCommands.h"

#include "objects/ConePrompts.h"
#include "objects/ConeSet.h"
#include "objects/FigureSet.h"

#include "model/BlockModel.h"
#include "model/RunEndTexts.h"
#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "view/CFigureConeCreateDialog.h"
#include "view/CQuarrixView.h"
#include "view/PickFilter.h"
#include "view/ProcessScene.h"
#include "view/ViewInteraction.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Runs the cone commands, two of which are split around a pick in the view. A command handler
// limits what can be selected, stores its callback number and starts the pick; the view later
// calls the resume or give-up function registered under that number. Both resume functions end the
// pick, check what was picked, ask the user and open the same dialog, whose ramp corner comes from
// a further pick loop. Selectability and figure visibility are shared view state, so every way out
// of a pick has to put back what the command changed.
constexpr std::int32_t kGenerateCallback = 6;
constexpr std::int32_t kModifyCallback = 7;
const char* const kCornerPrompt = "Select the vertex representing the ramp inside corner";

// Figures shown again as before "Modify Figure Cone" hid them.
std::int32_t figuresVisibleBefore = 1;

// A zero key or a segment that cannot be opened is skipped. An opened segment must be closed again
// before other scene work.
void selectable(std::int32_t segmentKey)
{
    scene::Scene& s = theScene();
    if (segmentKey != 0 && s.openSegmentByKey(segmentKey)) {
        s.setSelectability("everything=!on");
        s.closeSegment();
    }
}

// A world outline in scene coordinates, without its closing point.
std::vector<FPoint3D> sceneOutline(const std::vector<DPoint3D>& outline)
{
    // The origin is subtracted in double precision before narrowing to float. With an origin of
    // 5000000, 5000000.3 becomes 0.3, whereas a float of the full coordinate would hold 5000000.5.
    const std::array<double, 3> o = FigureSceneOrigin();
    std::vector<FPoint3D> points;
    for (const DPoint3D& p : outline)
        points.push_back({static_cast<float>(p.x - o[0]), static_cast<float>(p.y - o[1]), static_cast<float>(p.z - o[2])});
    return points;
}

// The bench holding the outline's first point.
std::int32_t benchOf(const std::vector<DPoint3D>& outline)
{
    const BlockModel& m = theBlockModel();
    // Without a point or a block height there is nothing to divide, and the bench is 0.
    if (outline.empty() || m.blockSizeZ == 0.0)
        return 0;
    // Adding 0.5 before truncating rounds to the nearest bench: with origin 100 and height 10, a
    // level of 124 gives 2.9 and so 2, and 125 gives 3.
    return static_cast<std::int32_t>(std::trunc((outline.front().z - m.originZ) / m.blockSizeZ + 0.5));
}

// Comes first in each resume and give-up function: the handlers return at once unless the view is
// idle, so a mode left behind would block the next command.
void endPick(CQuarrixView& view)
{
    theViewInteraction().InteractionMode = InteractionModes::kIdle;
    view.pickCallback = -1;
    // The pick is over: its prompt does not come back while the command
    // asks its questions.
    theProjectSettings().m_bPickPromptShown = 0;
}

// Relies on onModifyCone having saved the visibility before it hid the figures.
void restoreFigures()
{
    ViewSettings& v = theViewSettings();
    v.figuresVisible = figuresVisibleBefore;
    v.UpdateFigureSegments();
}

// The ramp's corner picked on the base: a vertex of the base figure (new
// cone) or of one of the cone's levels (modified cone), until Escape.
std::function<bool(std::int32_t&)> cornerPick(CMainFrame& frame, std::int32_t modifiedCone, std::int32_t base,
                                              std::size_t baseCount)
{
    // The returned function is kept by the dialog and runs after this one has returned, so it
    // holds a guarded pointer that turns null when the frame is destroyed.
    QPointer<CMainFrame> f(&frame);
    return [f, modifiedCone, base, baseCount](std::int32_t& vertex) {
        CQuarrixView* view = f ? CQuarrixView::Of(f) : nullptr;
        if (!view || baseCount == 0)
            return false;
        ViewSettings& v = theViewSettings();
        // Everything is switched off first, then only the segment that can hold the base is
        // switched on. A negative modifiedCone means a new cone, picked on figures.
        v.DisableSelection();
        selectable(modifiedCone < 0 ? v.figuresSegmentKey : v.conesSegmentKey);
        bool found = false;
        for (;;) {
            std::string name;
            std::int32_t key = 0;
            std::int32_t offsets[3] = {-1, -1, -1};
            bool escaped = false;
            if (!view->PickObject(kCornerPrompt, name, PickTypes::kFigureOutlines, key, offsets, &escaped)) {
                if (escaped)
                    break;
                continue; // a click on nothing: still waiting
            }
            // For a new cone the name must carry the base's number, as "fig12" does for base 12.
            // For an existing cone any level will do if the key's last two digits name it: key 203
            // gives 3 - 1 = 2, the third cone.
            const bool onBase = modifiedCone < 0
                ? name.size() > 3 && name.compare(0, 3, "fig") == 0 && std::atoi(name.c_str() + 3) == base
                : name.compare(0, 5, "level") == 0 && key % 100 - 1 == modifiedCone;
            if (onBase && offsets[0] >= 0) {
                // Wraps the offset into the outline: with 4 points, offset 4 is vertex 0 again.
                vertex = static_cast<std::int32_t>(static_cast<std::size_t>(offsets[0]) % baseCount);
                found = true;
                break;
            }
        }
        v.ApplySelectability();
        if (f)
            f->ShowPrompt(QString());
        theProjectSettings().m_bPickPromptShown = 0;
        return found;
    };
}

// The dialog is created on the heap because show() returns at once; the callers go on while it is
// open. The bench is taken from the world outline, since benchOf subtracts the model's origin
// itself.
void openDialog(CMainFrame& frame, std::int32_t modifiedCone, std::int32_t base,
                const std::vector<DPoint3D>& baseOutline)
{
    auto* dlg = new CFigureConeCreateDialog(&frame);
    const std::vector<FPoint3D> outline = sceneOutline(baseOutline);
    dlg->pickCorner = cornerPick(frame, modifiedCone, base, outline.size());
    dlg->Setup(modifiedCone, base, outline, benchOf(baseOutline));
    dlg->show();
}

void onGenerateCone(CMainFrame& frame)
{
    CQuarrixView* view = CQuarrixView::Of(&frame);
    if (!view || !theViewInteraction().idle())
        return;
    // Without figures nothing is picked, and selection stays as it was.
    if (theFigureSet().figures.empty())
        return;
    ViewSettings& v = theViewSettings();
    v.DisableSelection();
    selectable(v.figuresSegmentKey);
    const std::string prompt = "Select A Figure to use for the Cone base";
    frame.ShowPrompt(QString::fromStdString(prompt));
    // The number must match the one registered in InstallConeCommands, or the view would not
    // resume this command.
    view->pickCallback = kGenerateCallback;
    view->BeginPick(prompt, PickTypes::kFigureOutlines, 0);
}

void resumeGenerateCone(CMainFrame& frame, CQuarrixView& view)
{
    endPick(view);
    FigureSet& figures = theFigureSet();
    ConeSet& cones = theConeSet();
    const std::int32_t index = view.PickedNameIndex();
    ViewSettings& v = theViewSettings();
    if (index < 0 || static_cast<std::size_t>(index) >= figures.figures.size()) {
        v.ApplySelectability();
        return;
    }
    cones.baseFigure = index;
    const Figure& f = figures.figures[static_cast<std::size_t>(index)];
    ConePrompts& prompts = ConePrompts::Current();
    // The size test comes first so that both points exist. Their heights are compared exactly, so
    // even a tiny difference rejects the figure.
    if (f.outline.size() < 3 || f.outline[0].z != f.outline[1].z) {
        cones.baseFigure = -1;
        prompts.Message("The figure selected is not oriented on a plan (XY) view.");
        theProjectSettings().m_bPickPromptShown = 0;
        v.ApplySelectability();
        return;
    }
    char question[160];
    // A long name is cut to fit the buffer, not written past its end.
    std::snprintf(question, sizeof question, "Use figure %s as the base for the Cone?", f.name.c_str());
    if (prompts.AskYesNo(question)) {
        // The -1 marks a new cone; the figure's index is its base.
        openDialog(frame, -1, index, f.outline);
        if (frame.document())
            frame.document()->SetModifiedFlag(true);
    }
    v.ApplySelectability();
    theProjectSettings().m_bPickPromptShown = 0;
}

void onModifyCone(CMainFrame& frame)
{
    CQuarrixView* view = CQuarrixView::Of(&frame);
    if (!view || !theViewInteraction().idle())
        return;
    if (theConeSet().cones.empty())
        return;
    ViewSettings& v = theViewSettings();
    v.DisableSelection();
    selectable(v.conesSegmentKey);
    // Saved before the figures are hidden; the other way round, 0 would be saved and they would
    // stay hidden. The early returns come before this, so they have nothing to restore.
    figuresVisibleBefore = v.figuresVisible;
    v.figuresVisible = 0;
    v.UpdateFigureSegments();
    const std::string prompt = "Select A Cone to Modify";
    frame.ShowPrompt(QString::fromStdString(prompt));
    view->pickCallback = kModifyCallback;
    view->BeginPick(prompt, PickTypes::kFigureOutlines, 0);
}

// Escape at the base figure's pick: only the figures were made selectable.
void giveUpGenerateCone(CQuarrixView& view)
{
    endPick(view);
    theViewSettings().ApplySelectability();
    theProjectSettings().m_bPickPromptShown = 0;
}

// Escape at the cone's pick: the figures hidden for it are shown again.
void giveUpModifyCone(CQuarrixView& view)
{
    endPick(view);
    restoreFigures();
    theViewSettings().ApplySelectability();
    theProjectSettings().m_bPickPromptShown = 0;
}

void resumeModifyCone(CMainFrame& frame, CQuarrixView& view)
{
    endPick(view);
    ConeSet& cones = theConeSet();
    // The key's last two digits are the cone's number, counted from 1: 304 is cone 4, at index 3.
    // A remainder of 0 names no cone.
    const std::int32_t number = view.pickedKey % 100;
    ViewSettings& v = theViewSettings();
    if (number < 1 || static_cast<std::size_t>(number) > cones.cones.size()) {
        restoreFigures();
        v.ApplySelectability();
        return;
    }
    FigureCone& cone = cones.cones[static_cast<std::size_t>(number - 1)];
    char question[160];
    std::snprintf(question, sizeof question, "Modify Cone -  %s?", cone.name.c_str());
    // A refusal and a cone without levels leave the same way. The level test also protects the
    // front() call below.
    if (!ConePrompts::Current().AskYesNo(question) || cone.levels.empty()) {
        restoreFigures();
        v.ApplySelectability();
        return;
    }
    scene::Scene& s = theScene();
    // Shows each level as unlit lines, without faces or markers.
    for (std::size_t i = 0; i < cone.levels.size(); ++i) {
        s.openSegment(ConeLevelSegment(number, static_cast<std::int32_t>(i)));
        s.setVisibility("faces=off, markers=off, lines=on, lights=off, cutting planes=on");
        s.setRenderingOptions("no lighting");
        s.closeSegment();
    }
    // The cone starts again from its own base level.
    openDialog(frame, number - 1, number - 1, cone.levels.front().outline);
    v.ApplySelectability();
    theProjectSettings().m_bPickPromptShown = 0;
    restoreFigures();
    if (frame.document())
        frame.document()->SetModifiedFlag(true);
}

} // namespace

// The handlers hold a guarded pointer and do nothing once the frame is gone. The give-up functions
// need only the view, so they are registered directly.
void InstallConeCommands(CMainFrame& frame)
{
    ConePrompts::SetParent(&frame);
    QPointer<CMainFrame> f(&frame);
    frame.SetCommandHandler(CommandIds::ID_GENERATE_CONE, [f] {
        if (f)
            onGenerateCone(*f);
    });
    frame.SetCommandHandler(CommandIds::ID_MODIFY_CONE, [f] {
        if (f)
            onModifyCone(*f);
    });
    frame.SetCommandHandler(CommandIds::ID_CONE_REPORT, [f] {
        if (!f || !f->document())
            return;
        const ConeSet& cones = theConeSet();
        std::string path;
        // Without a written report and its path, no status message is sent.
        if (cones.WriteReport(f->document()->GetTitle().toStdString(), &path) != 1 || path.empty())
            return;
        // Reports the smaller of the list's size and the count, but not less than 0: 5 cones with
        // a count of 3 give 3.
        const auto reported = std::min<std::int64_t>(static_cast<std::int64_t>(cones.cones.size()), cones.count);
        emit f->document()->statusMessage(QString::fromStdString(
            FileWrittenText("Cone report written", path, CountOf(std::max<std::int64_t>(reported, 0), "cone", "cones"))));
    });
    CQuarrixView::SetPickCallback(
        kGenerateCallback,
        [f](CQuarrixView& view) {
            if (f)
                resumeGenerateCone(*f, view);
        },
        giveUpGenerateCone);
    CQuarrixView::SetPickCallback(
        kModifyCallback,
        [f](CQuarrixView& view) {
            if (f)
                resumeModifyCone(*f, view);
        },
        giveUpModifyCone);
}
