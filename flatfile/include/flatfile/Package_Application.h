// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Common root of the row readers and writers; it carries nothing.
class Package_Application {
};
