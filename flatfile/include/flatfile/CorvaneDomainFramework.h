// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The root of every framework class: no data, no virtual operations. It
// exists so that every framework object shares one ancestor.
class CorvaneDomainFramework {
public:
    CorvaneDomainFramework() = default;
};
