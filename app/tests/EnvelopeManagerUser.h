// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/DialogList.h"
#include "dialogs/GeoEnvelopesSetDialogPeer.h"
#include "dialogs/envelopes/EnvelopeSetPrompts.h"

#include <QApplication>
#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The envelope manager as a test's user works it: each manager is shown,
// what the test gives it to do is done before it closes with OK, the file
// dialog is answered from file once, and every message is noted and
// answered Yes.
class EnvelopeManagerUser : public dialtrix::EnvelopeSetPrompts {
public:
    int runModal(QDialog& dialog) override
    {
        dialog.show();
        QApplication::processEvents();
        auto& list = static_cast<DialogList&>(dialog);
        if (act) {
            const std::function<void(GeoEnvelopesSetDialogPeer&, DialogList&)> once = std::move(act);
            act = {};
            once(*dynamic_cast<GeoEnvelopesSetDialogPeer*>(list.m_listener), list);
        }
        closing(list);
        dialog.hide();
        return DialogList::kOk;
    }
    std::optional<dialtrix::FileAnswer> askFile(const dialtrix::FileRequest&) override
    {
        std::optional<dialtrix::FileAnswer> answer = file;
        file.reset();
        return answer;
    }
    int message(const std::string&, const std::string& text, dialtrix::MessageIcon, dialtrix::MessageButtons,
                dialtrix::MessageOwner) override
    {
        messages.push_back(text);
        return dialtrix::IDYES;
    }

    std::optional<dialtrix::FileAnswer> file;
    std::function<void(GeoEnvelopesSetDialogPeer&, DialogList&)> act;
    std::vector<std::string> messages;

protected:
    // What a test notes of the manager as the user leaves it.
    virtual void closing(DialogList&) {}
};
