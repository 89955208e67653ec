// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the loaders ask of parts of the program that are installed later:
// each step does nothing until its owner installs it.
class LoaderSteps {
public:
    virtual ~LoaderSteps() = default;
    // Every composite's seam tag from the seams' surfaces.
    virtual void TagCompositesBySeam() {}
};

// Hook: the owner installs its steps (nullptr removes them).
void SetLoaderSteps(LoaderSteps* steps);
LoaderSteps& GetLoaderSteps();
