// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CQuarrixDoc;

// The document's Whittle commands. Each success marks the project modified
// and appends its entry to the project log; Cancel, a refusal and a failure
// change and log nothing.

// "&Whittle Export Settings": brings the settings to the model, keeping
// what still applies, then "Whittle Export Settings"; OK stores the copy.
void OnWhittleExportSettings(CQuarrixDoc& doc);
// "E&xport To Whittle": "EXPORT TO WHITTLE".
void OnExportToWhittle(CQuarrixDoc& doc);
// "Whittle &3D Surface", "Whittle &4X Surface": "WHITTLE 3D SURFACE LOAD",
// "WHITTLE 4X SURFACE LOAD".
void OnImportWhittle3DSurface(CQuarrixDoc& doc);
void OnImportWhittle4XSurface(CQuarrixDoc& doc);
// "Whittle 4&X Block Data": "WHITTLE 4X BLOCK DATA LOAD".
void OnImportWhittle4XBlockData(CQuarrixDoc& doc);
