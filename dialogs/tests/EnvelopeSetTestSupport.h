// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope-set manager under test: its windows answered by the test,
// a set of small envelopes, and the manager open while a test runs.
#pragma once

#include "dialogs/DialogList.h"
#include "dialogs/GeoEnvelopesSetDialogPeer.h"
#include "dialogs/envelopes/EnvelopeSetPrompts.h"

#include "domain/framework/GeoBlocksGrid.h"

#include <QDialog>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class GeoEnvelopesSet;

// Answers every window the peer opens from queues, and records what it
// was asked. A modal dialog is shown, handed to the next action, and ended
// with what the action returns (the action may end it itself); with no
// action left it is cancelled.
class TestPrompts : public dialtrix::EnvelopeSetPrompts {
public:
    struct Message {
        std::string title;
        std::string text;
        dialtrix::MessageButtons buttons;
    };

    int runModal(QDialog& dialog) override;
    int message(const std::string& title, const std::string& text, dialtrix::MessageIcon icon,
                dialtrix::MessageButtons buttons, dialtrix::MessageOwner owner) override;
    std::optional<dialtrix::FileAnswer> askFile(const dialtrix::FileRequest& request) override;
    // The next answer changes the grid and says OK or Cancel; none left is
    // a failure. With gridDialog set, the standard "Grid Parameters" runs
    // instead and the modal actions answer it.
    bool askGrid(GeoBlocksGrid& grid) override;

    bool gridDialog = false;

    std::deque<std::function<int(QDialog&)>> modals;
    std::deque<int> messageAnswers;
    std::deque<std::optional<dialtrix::FileAnswer>> files;
    std::deque<std::function<bool(GeoBlocksGrid&)>> grids;

    std::vector<Message> messages;
    std::vector<dialtrix::FileRequest> fileRequests;
    int modalCount = 0;
    std::vector<GeoBlocksGrid> gridsAsked;
};

// The names of the list's rows, top to bottom, and of the selected ones.
std::vector<std::string> listNames(DialogList& dialog);
std::vector<std::string> selectedListNames(DialogList& dialog);
// Selects exactly the rows of the names (as a user's clicks would) and
// makes the last of them current.
void selectRows(DialogList& dialog, const std::vector<std::string>& names);

// A unit cube of faces at the corner.
GeoEnvelope* cubeEnvelope(double x0, double y0, double z0, double size = 1.0);

// Runs the body with the manager of the set open, then closes it with Ok.
void withManager(GeoEnvelopesSet& set, TestPrompts& prompts,
                 const std::function<void(GeoEnvelopesSetDialogPeer&, DialogList&)>& body,
                 std::vector<std::string> preselect = {});
