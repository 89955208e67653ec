// SPDX-License-Identifier: GPL-3.0-or-later
#include "EnvelopeSetTestSupport.h"

#include "dialogs/CEditList.h"

#include "domain/envelopes/GeoEnvelopesSet.h"

#include "envelopes/TestFacesEnvelopes.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPushButton>

#include <gtest/gtest.h>

// Stands in for the user: each window or question a peer raises is recorded or counted, then
// answered from the front of a queue the test filled beforehand. Modal dialogs get no event loop
// of their own; the queued action works on the shown dialog and its return value is the result.
// withManager builds on this by queueing the test body as the action for the manager's own window,
// so windows opened inside the body take the entries behind it.
int TestPrompts::runModal(QDialog& dialog)
{
    ++modalCount;
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QApplication::processEvents();
    int result = QDialog::Rejected;
    if (modals.empty()) {
        ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
        dialog.reject();
        result = dialog.result();
    } else {
        // Taken off the queue before it runs, because an action may open another dialog and
        // re-enter here, which must find the next action in front.
        const std::function<int(QDialog&)> action = std::move(modals.front());
        modals.pop_front();
        result = action(dialog);
    }
    if (dialog.isVisible())
        dialog.hide();
    return result;
}

int TestPrompts::message(const std::string& title, const std::string& text, dialtrix::MessageIcon,
                         dialtrix::MessageButtons buttons, dialtrix::MessageOwner)
{
    messages.push_back({title, text, buttons});
    if (!messageAnswers.empty()) {
        const int answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    // Unlike an unplanned dialog, an unplanned message is no failure; it gets the consenting
    // answer, and tests check messages instead.
    return buttons == dialtrix::MessageButtons::YesNo ? dialtrix::IDYES : dialtrix::IDOK;
}

std::optional<dialtrix::FileAnswer> TestPrompts::askFile(const dialtrix::FileRequest& request)
{
    fileRequests.push_back(request);
    if (files.empty())
        return std::nullopt;
    std::optional<dialtrix::FileAnswer> answer = files.front();
    files.pop_front();
    return answer;
}

bool TestPrompts::askGrid(GeoBlocksGrid& grid)
{
    // Copied before the answer can change it, so the record holds the grid as offered.
    gridsAsked.push_back(grid);
    if (gridDialog)
        return EnvelopeSetPrompts::askGrid(grid);
    if (grids.empty()) {
        ADD_FAILURE() << "unexpected grid dialog";
        return false;
    }
    const std::function<bool(GeoBlocksGrid&)> answer = std::move(grids.front());
    grids.pop_front();
    return answer(grid);
}

std::vector<std::string> listNames(DialogList& dialog)
{
    std::vector<std::string> names;
    for (int row = 0; row < dialog.list()->GetItemCount(); ++row)
        names.push_back(dialog.list()->GetItemText(row, 0));
    return names;
}

std::vector<std::string> selectedListNames(DialogList& dialog)
{
    std::vector<std::string> names;
    for (int row : dialog.list()->selectedRows())
        names.push_back(dialog.list()->GetItemText(row, 0));
    return names;
}

void selectRows(DialogList& dialog, const std::vector<std::string>& names)
{
    CEditList* list = dialog.list();
    // The Select flag only adds rows, so the earlier selection has to go first.
    list->clearSelection();
    for (const std::string& name : names) {
        // No early exit: rows sharing a name are all selected, and a name without a row is passed
        // over silently.
        for (int row = 0; row < list->GetItemCount(); ++row) {
            if (list->GetItemText(row, 0) == name)
                list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
                                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
}

GeoEnvelope* cubeEnvelope(double x0, double y0, double z0, double size)
{
    auto* faces = new GeoFacesEnvelope;
    addCube(*faces, x0, y0, z0, size);
    return faces;
}

void withManager(GeoEnvelopesSet& set, TestPrompts& prompts,
                 const std::function<void(GeoEnvelopesSetDialogPeer&, DialogList&)>& body,
                 std::vector<std::string> preselect)
{
    GeoEnvelopesSetDialogPeer peer(&set);
    peer.setPrompts(&prompts);
    bool ran = false;
    // Put in front, since the manager's window opens before those the test has already queued
    // answers for.
    prompts.modals.push_front([&](QDialog& dialog) {
        auto& list = static_cast<DialogList&>(dialog);
        EXPECT_EQ(peer.dialog(), &list);
        body(peer, list);
        ran = true;
        list.button(1067)->click();
        return list.result();
    });
    peer.edit(std::move(preselect), 0);
    // Without this, a manager that never opened would skip the body's checks unnoticed.
    EXPECT_TRUE(ran);
    EXPECT_EQ(peer.dialog(), nullptr);
}
