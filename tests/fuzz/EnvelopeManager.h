// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope-set manager as the envelope targets use it: its windows
// answered at once (the open dialog gives the fuzz file under the filter
// chosen, every message box and dialog says OK with what it shows), and the
// set drawn afterwards as the view draws it.
#pragma once

#include "FuzzSupport.h"

#include "view/GeoEnvelopesSetDisplayPeer.h"

#include "dialogs/envelopes/DImportSpec.h"
#include "dialogs/envelopes/EnvelopeSetPrompts.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/framework/GeoBlocksGrid.h"

#include <QDialog>

#include <optional>
#include <string>

namespace fuzz {

class EnvelopePrompts : public dialtrix::EnvelopeSetPrompts {
public:
    std::string path;
    int filterIndex = 1;
    // The dataset layout dialog: the header's colour read too, and the
    // thickness mode chosen.
    bool digColour = false;
    std::int32_t digThicknessMode = 0;

    int runModal(QDialog& dialog) override
    {
        if (auto* layout = dynamic_cast<DImportSpec*>(&dialog)) {
            if (digColour && !layout->m_kinds.empty() && layout->m_kinds[0].items.size() > 4)
                layout->m_kinds[0].items[4].length = 10;
            layout->m_thicknessMode = digThicknessMode;
        }
        return QDialog::Accepted;
    }
    int message(const std::string&, const std::string&, dialtrix::MessageIcon, dialtrix::MessageButtons,
                dialtrix::MessageOwner) override
    {
        return dialtrix::IDOK;
    }
    std::optional<dialtrix::FileAnswer> askFile(const dialtrix::FileRequest&) override
    {
        return dialtrix::FileAnswer{path, filterIndex};
    }
    bool askGrid(GeoBlocksGrid&) override { return true; }
};

// The model's grid of the envelope targets: 10 x 10 x 10 blocks of 10 m
// from 5, 5, 5.
inline GeoBlocksGrid modelGrid()
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 5, 5, 5, 1, 1, 1, 10, 10, 10);
    return grid;
}

// Every envelope of the set drawn with the display the set gives it, then,
// when display is one of the kinds (1 to 5), with that one.
inline void drawAsTheView(GeoEnvelopesSet& set, int display)
{
    const auto repaint = [&] {
        GeoEnvelopesSetDisplayPeer peer(&set);
        peer.setGrid(modelGrid());
        peer.setModelOrigin(50, 50, 50);
        peer.setVisibility(true);
        peer.repaint();
    };
    repaint();
    if (display < 1 || display > 5)
        return;
    std::vector<std::string> names;
    set.resetInfoIterator();
    std::string name;
    while (set.getNextInfo(nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
        names.push_back(name);
    for (const std::string& each : names)
        set.setDisplay(each, 200, 200, 200, display, 3, 0);
    repaint();
}

} // namespace fuzz
