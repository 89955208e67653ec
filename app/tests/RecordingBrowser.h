// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/HelpCommands.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// Stands in for the desktop's browser while it lives: notes the pages it is
// asked to show, and what it would tell when it cannot, and answers as told.
class RecordingBrowser : public DesktopBrowser {
public:
    explicit RecordingBrowser(bool opens = true) : m_opens(opens) { Install(this); }
    ~RecordingBrowser() override { Install(nullptr); }
    RecordingBrowser(const RecordingBrowser&) = delete;
    RecordingBrowser& operator=(const RecordingBrowser&) = delete;
    bool Open(const QUrl& url, const QString& notShown) override
    {
        asked << url;
        notShownWords << notShown;
        return m_opens;
    }
    QList<QUrl> asked;
    QStringList notShownWords;

private:
    bool m_opens;
};
