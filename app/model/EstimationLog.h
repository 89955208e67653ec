// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <string>

// The project log entries of the Estimate Blocks and Classify Blocks
// commands, stamped with the given time, from the settings as they stand.
std::string FormatEstimationLog(std::time_t when);
std::string FormatClassificationLog(std::time_t when);
