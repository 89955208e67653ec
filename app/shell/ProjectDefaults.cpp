// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ProjectDefaults.h"

// Resets parts in list order: the tags' reset comes after the seams', whose switches it sets.
void ResetProjectParts(CQuarrixDoc& doc)
{
    for (const ProjectPart& part : ProjectParts())
        if (part.reset)
            part.reset(doc);
}

void ResetPartsForReading(CQuarrixDoc& doc, ProjectPartReading when)
{
    // A part without a reset keeps its state.
    for (const ProjectPart& part : ProjectParts())
        if (part.reading == when && part.reset)
            part.reset(doc);
}
