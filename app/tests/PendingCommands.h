// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The commands of the main window's menus and tool bars that no handler runs
// yet, each with the issue that builds it (0: no open issue names it). An
// issue that registers a command removes its row.
struct PendingCommand {
    int id;
    int issue;
};

inline constexpr PendingCommand kPendingCommands[] = {
    {32901, 69}, // View "Display &Grid"
    {32905, 69}, // Figures "Figure && Cone &Settings"
    {32912, 69}, // Options "&Seam Dialog..."
    {32919, 69}, // Options "&Display Properties..."
    {32920, 69}, // Options "&Envelope, Surface, Figure Properties..."
    {32927, 60}, // Figures "Figure &Blending"
    {32952, 67}, // Import "C&one Data Set"
    {32953, 67}, // Export "C&ones"
    {32956, 68}, // Options "Composites &Handling..."
    {32957, 69}, // Estimation "Clear Classi&fications"
};
