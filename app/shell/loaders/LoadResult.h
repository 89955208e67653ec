// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a loader answers its command: only Loaded lets the command log the
// load, set the visible flags and mark the document modified.
enum class LoadResult { Loaded, Cancelled, Failed };
