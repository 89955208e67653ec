// SPDX-License-Identifier: GPL-3.0-or-later
// The peer through which the program edits a kriging object's parameters:
// "Kriging Parameters" on copies of the parts six flags select, written
// back on OK.
#pragma once

#include "dialogs/GeoDialogPeer.h"

class GeoKriging;

class KrigeWrapperDialog : public GeoDialogPeer {
public:
    KrigeWrapperDialog() = default;
    explicit KrigeWrapperDialog(GeoKriging* kriging);
    KrigeWrapperDialog(const KrigeWrapperDialog&) = default;
    KrigeWrapperDialog& operator=(const KrigeWrapperDialog&) = default;

    using GeoDialogPeer::edit;
    // Nothing: the sheet needs its flags.
    void edit(std::int32_t mode) override;
    // flags: block grid, search ellipsoid, variograms, envelopes, output
    // file, variable. Modal; the object changes only on OK (but for what the
    // sheet always prepares: the master set's grid, the local-mean file
    // description of an object without one, and a file chosen by "Browse ...").
    void edit(bool* const flags);

private:
    GeoKriging* m_kriging = nullptr;
};
