// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

class CQuarrixDoc;
class CQuarrixView;

// The information pane's text for the element that a double-click in the
// view found, by the kind that is selectable now (cones, composites,
// blocks, envelopes, figures, in that order). A composite or a block also
// becomes the view's spin centre, and the document notes that one exists.
// Empty when the identifier names nothing.
std::string DescribeElement(std::int32_t id, CQuarrixView& view, CQuarrixDoc* document);
