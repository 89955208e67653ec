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
    {32781, 67}, // Import "&Envelope Data Set"
    {32784, 63}, // Export "&Composites"
    {32785, 63}, // Export "&Blocks"
    {32786, 67}, // Export "&Envelopes"
    {32847, 61}, // Estimation "Define Search &Ellipsoids"
    {32852, 67}, // Export "&Surfaces"
    {32860, 60}, // bar "New Line"
    {32862, 60}, // bar "Finish Line"
    {32863, 60}, // bar "Undo Point"
    {32864, 60}, // bar "Snap Block"
    {32866, 60}, // bar "Snap Side"
    {32868, 60}, // bar "Snap Coordinate"
    {32870, 60}, // bar "Snap Grid"
    {32872, 60}, // bar snap distance
    {32873, 60}, // bar "Select Anchor"
    {32874, 60}, // bar "Next Point"
    {32875, 60}, // bar "Previous Point"
    {32876, 60}, // bar "Erase Point"
    {32877, 60}, // bar "Add Point"
    {32878, 60}, // bar "Move Point"
    {32879, 60}, // bar "Accept Changes"
    {32880, 60}, // bar "Cancel Changes"
    {32881, 60}, // bar "Snap Figure"
    {32882, 60}, // bar "Snap Middle"
    {32883, 60}, // bar "Snap Distance"
    {32885, 60}, // Figures "Create &Figure"
    {32886, 60}, // Figures "&Create Envelope"
    {32890, 67}, // Import "&Figure Data Set"
    {32891, 67}, // Export "&Figures"
    {32893, 60}, // bar "Snap Envelope"
    {32894, 60}, // Figures "&Modify Figure"
    {32895, 60}, // Figures "Modify &Envelope"
    {32901, 69}, // View "Display &Grid"
    {32904, 61}, // Estimation "C&lassification Setup"
    {32905, 69}, // Figures "Figure && Cone &Settings"
    {32910, 60}, // Figures "Recalculate &One Figure"
    {32912, 69}, // Options "&Seam Dialog..."
    {32919, 69}, // Options "&Display Properties..."
    {32920, 69}, // Options "&Envelope, Surface, Figure Properties..."
    {32923, 63}, // Estimation "Resource Re&port Settings"
    {32924, 63}, // Estimation "&Resource Report"
    {32927, 60}, // Figures "Figure &Blending"
    {32928, 60}, // bar "Retag Contour"
    {32929, 61}, // Options "Define &Loaded Assays..."
    {32930, 61}, // Options "Define C&alculated Variables"
    {32935, 60}, // bar "Delete Contour"
    {32936, 58}, // Export "&Whittle Export Settings"
    {32937, 58}, // Export "E&xport To Whittle"
    {32938, 58}, // Import "Whittle &3D Surface"
    {32939, 58}, // Import "Whittle &4X Surface"
    {32940, 58}, // Import "Whittle 4&X Block Data"
    {32942, 60}, // bar "Modify Contour"
    {32952, 67}, // Import "C&one Data Set"
    {32953, 67}, // Export "C&ones"
    {32956, 68}, // Options "Composites &Handling..."
    {32957, 69}, // Estimation "Clear Classi&fications"
    {32964, 60}, // Figures "Delete one Figure"
    {32965, 60}, // Figures "Delete All Figures"
    {33026, 63}, // View "View Composites..."
    {33027, 63}, // View "View Blocks..."
    {57606, 0},  // File "P&rint Setup..."
    {57667, 0},  // Help "&Help Topics"
    {57669, 0},  // bar context help
};
