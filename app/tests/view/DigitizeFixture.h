// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ViewSceneFixture.h"

#include "../objects/FigureFixture.h"

#include "view/CQuarrixView.h"
#include "view/DigitizePrompts.h"
#include "view/SceneWindow.h"
#include "view/ViewInteraction.h"

#include "model/BlockModel.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"

#include <QApplication>
#include <QMouseEvent>

#include <memory>
#include <string>
#include <vector>

// Notes the messages and answers "Create Figure" from a list (an empty
// name is Cancel).
class RecordedDigitizePrompts : public DigitizePrompts {
public:
    RecordedDigitizePrompts() { Install(this); }
    ~RecordedDigitizePrompts() override { Install(nullptr); }
    // A copy would not pass through Install(this), yet its destructor would still call
    // Install(nullptr) and withdraw the original in the middle of a test.
    RecordedDigitizePrompts(const RecordedDigitizePrompts&) = delete;
    RecordedDigitizePrompts& operator=(const RecordedDigitizePrompts&) = delete;

    void Message(const std::string& text) override { messages.push_back(text); }
    bool CreateFigure(std::string& name, std::string& group, std::int32_t& type) override
    {
        // Noted before name and group are overwritten, so the entry holds what the caller
        // proposed.
        asked.push_back(name + "|" + group);
        // An empty list cancels as well. An empty name is used up by its Cancel: with {"", "B"}
        // the first call returns false and the second gives B. On Cancel the outputs stay as the
        // caller set them.
        if (names.empty() || names.front().empty()) {
            if (!names.empty())
                names.erase(names.begin());
            return false;
        }
        name = names.front();
        names.erase(names.begin());
        group = "  pit  ";
        type = 0;
        return true;
    }

    bool CreateEnvelope(std::string& name, float& density, std::uint32_t& colour,
                        const std::vector<std::string>& existing, std::int32_t& chosen) override
    {
        asked.push_back(name);
        existingSeen = existing;
        // A refusal is still noted in asked and existingSeen, but takes nothing from
        // envelopeNames.
        if (!envelopeOk)
            return false;
        name = envelopeName;
        // With envelopeNames {"A"} the first accepted call gives A and the next falls back to
        // envelopeName.
        if (!envelopeNames.empty()) {
            name = envelopeNames.front();
            envelopeNames.erase(envelopeNames.begin());
        }
        density = 3.25f;
        colour = 0x0000FFu;
        chosen = envelopeChoice;
        return true;
    }
    bool AskYesNo(const std::string& text) override
    {
        questions.push_back(text);
        return answer;
    }
    bool RetagContour(const std::vector<std::string>& existing, Retag& chosen) override
    {
        existingSeen = existing;
        chosen = retag;
        // The list replaces newName alone; the other fields of the answer come from retag on each
        // call.
        if (!retagNames.empty()) {
            chosen.newName = retagNames.front();
            retagNames.erase(retagNames.begin());
        }
        return true;
    }
    Retag retag;
    // The new envelope names "Retag Contour" gives in turn, before retag's.
    std::vector<std::string> retagNames;

    std::vector<std::string> names;
    std::vector<std::string> asked;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    bool answer = true;
    bool envelopeOk = true;
    std::string envelopeName = "E-new";
    // The names "Create Envelope" gives in turn, before envelopeName.
    std::vector<std::string> envelopeNames;
    std::int32_t envelopeChoice = -1;
    // Shared by CreateEnvelope and RetagContour, so it holds the list of whichever was called
    // last.
    std::vector<std::string> existingSeen;
};

// A frame with its view over the scene of an 800 x 600 window: a plan
// section whose 600 x 600 field fills the height, so that one pixel is one
// metre and pixel (400 + X, 300 - Y) shows world (X, Y). 10 m blocks from
// (5, 5, 5), the block model's first centre; the local origin at 0.
class DigitizeTest : public ViewSceneTest {
protected:
    void SetUp() override
    {
        ViewSceneTest::SetUp();
        theViewInteraction().Reset();
        theFigureSet() = FigureSet();
        BlockModel& m = theBlockModel();
        m.blockSizeX = m.blockSizeY = m.blockSizeZ = 10.0;
        m.originX = m.originY = m.originZ = 5.0;
        m.maxIndexX = m.maxIndexY = m.maxIndexZ = 99;
        frame = std::make_unique<CMainFrame>(&doc);
        window = new CQuarrixView(frame.get());
        // The frame takes ownership of the view here; window stays a plain pointer for the tests
        // and dangles once the frame is reset.
        frame->setCentralWidget(window);
        view().InitializeScene(1);
        CProjectSettings& ps = theProjectSettings();
        ps.m_bProjectInitialised = 1;
        ps.m_bBlocksLoaded = 1;
        ps.m_bOriginSet = 1;
        ps.m_nSnapMode = 1;
        ps.m_nPickObject = 0;
        // Comes last because it ends in UpdateView, so the view is updated with the block model
        // and the settings above in place.
        showSection(0.0f, -90.0f, 0.0f, 0.0f, 0.0f);
    }
    void TearDown() override
    {
        // The frame and its view go while the scene and the globals they were built over are still
        // there; the base class clears up last.
        frame.reset();
        theViewInteraction().Reset();
        theFigureSet() = m_figures;
        // The callbacks are set through a static function and do not go with the view, so slots 1
        // to 9 are emptied for the next test.
        for (int n = 1; n <= 9; ++n)
            CQuarrixView::SetPickCallback(n, {});
        ViewSceneTest::TearDown();
    }

    void showSection(float azimuth, float dip, float cx, float cy, float cz)
    {
        CSection s;
        s.azimuth = azimuth;
        s.dip = dip;
        s.viewWidth = s.viewHeight = 600.0f;
        s.viewCentreX = cx;
        s.viewCentreY = cy;
        s.viewCentreZ = cz;
        s.anchorX = cx;
        s.anchorY = cy;
        s.anchorZ = cz;
        theSectionSet().currentSection = s;
        view().UpdateView();
    }

    void mouse(QEvent::Type type, int x, int y)
    {
        const QPointF at(x, y);
        // The position is local to the view and the global one is derived from it. Left counts as
        // held for each event type, so a move is a drag. sendEvent returns after the event is
        // handled, so a test can check the result at once.
        QMouseEvent event(type, at, window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    }
    void press(int x, int y) { mouse(QEvent::MouseButtonPress, x, y); }

    // A plan figure at z 0 of the points (X, Y), drawn as figure i.
    static void addFigure(std::size_t i, const std::vector<std::pair<double, double>>& xy, double z = 0.0,
                          std::int32_t orientation = 0)
    {
        FigureSet& set = theFigureSet();
        // Indexes below i that do not exist yet are filled with Figure(0): on an empty set, i = 2
        // gives three figures and a figureCount of 3. An index already there is reused and its
        // outline replaced.
        if (set.figures.size() <= i)
            set.figures.resize(i + 1, Figure(0));
        // Taken after the resize, which may move the figures and would leave an earlier reference
        // dangling.
        Figure& f = set.figures[i];
        f.name = "F" + std::to_string(i);
        f.orientation = orientation;
        f.thickness = 10.0;
        f.outline.clear();
        for (const auto& [x, y] : xy)
            f.outline.emplace_back(x, y, z);
        f.pointCount = static_cast<std::int32_t>(f.outline.size());
        set.figureCount = static_cast<std::int32_t>(set.figures.size());
        set.DrawFigureAt(i);
    }

    static std::int32_t mode() { return theViewInteraction().InteractionMode; }

    // Declared before frame, which holds its address, so that it is destroyed after it.
    CQuarrixDoc doc;
    std::unique_ptr<CMainFrame> frame;
    CQuarrixView* window = nullptr;
    ProcessBlockModelGuard model;
    RecordedFigurePrompts figurePrompts;

private:
    // Copied when the fixture is constructed, before SetUp empties the set; TearDown puts it back.
    FigureSet m_figures = theFigureSet();
};
