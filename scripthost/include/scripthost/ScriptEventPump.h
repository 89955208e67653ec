// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the script's own windows (console, progress window) alive while a
// script runs on the user-interface thread: events are processed at most
// every 20 ms, and user input reaches only the script's windows and modal
// dialogs, so that nothing else of the program can start while it runs.
#pragma once

class QEventLoop;
class QWidget;

namespace scriptel {

class ScriptEventPump {
public:
    static constexpr int kIntervalMs = 20;

    // Processes pending events when a script window is shown and the last
    // pass is at least kIntervalMs old.
    static void pumpIfDue();
    // Runs the loop (a wait for the user) with the same input rule; false,
    // without waiting, off the user-interface thread.
    static bool runLoop(QEventLoop& loop);
    // Marks a window as one of the script's own: it takes input during runs.
    static void markScriptWindow(QWidget* window);
    // Tells the pump that a script window is shown or hidden.
    static void setWindowShown(QWidget* window, bool shown);
    // Objects that wait for events posted to the user-interface thread (the
    // progress window before it shows) keep the pump going meanwhile.
    static void addClient();
    static void removeClient();
};

} // namespace scriptel
