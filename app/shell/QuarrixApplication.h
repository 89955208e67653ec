// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

#include <memory>

class CMainFrame;

// The application object: makes the Qt application, puts number formatting
// back to the C locale and owns the main frame.
class QuarrixApplication : public QApplication {
public:
    QuarrixApplication(int& argc, char** argv);
    ~QuarrixApplication() override;

    // Shows the main frame and runs the event loop; the exit code.
    int run();

    CMainFrame* mainFrame() const { return m_mainFrame.get(); }

private:
    std::unique_ptr<CMainFrame> m_mainFrame;
};
