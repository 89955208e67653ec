// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/HelpCommands.h"

#include <QList>
#include <QUrl>

// Stands in for the desktop's browser while it lives: notes the pages it is
// asked to show and answers as told.
class RecordingBrowser : public DesktopBrowser {
public:
    explicit RecordingBrowser(bool opens = true) : m_opens(opens) { Install(this); }
    ~RecordingBrowser() override { Install(nullptr); }
    RecordingBrowser(const RecordingBrowser&) = delete;
    RecordingBrowser& operator=(const RecordingBrowser&) = delete;
    bool Open(const QUrl& url, std::function<void()> notShown) override
    {
        asked << url;
        if (!m_opens && notShown)
            notShown();
        return m_opens;
    }
    QList<QUrl> asked;

private:
    bool m_opens;
};
