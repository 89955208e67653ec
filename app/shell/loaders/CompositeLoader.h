// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/loaders/LoadResult.h"

#include "flatfile/TableEnd.h"

#include <cstdint>
#include <string>

struct CompositeLoadChoice;

// The composite loader: "Load Composites", the rotation question, the
// flat-file dialogs on the composite model's import description, then the
// rows. how is the answer of "Load Options" (3 overwrites all composites).
LoadResult LoadComposites(std::int32_t how);

// What ReadCompositeFile tells beside its answer.
struct CompositeFileTold {
    // A table that a blank line ended before its file did.
    TableEnd end;
    // Where a tag, envelope or seam of the project has the name the export
    // writes for a composite without tag: that the rows of that name were
    // tagged with it (another name where an envelope or a seam has it), with
    // their composites; else empty.
    std::string untaggedNamed;
    // The other tag names of the file (or the page's) that an envelope or a
    // seam of the project holds: the name of the user tag their composites
    // were loaded with instead, a line each; else empty.
    std::string tagsRenamed;
    // Tag names that ran on past their fixed-width column: their count, the
    // first, and the tags given a name of their own where the cut made two
    // names one; else empty.
    std::string tagsCut;
    // The same for the composite names, which two names cut alike do not
    // share: each takes a name of its own.
    std::string namesCut;
    // A fixed-width file of UTF-8 text and bytes that are not UTF-8, its
    // first such byte named; else empty.
    std::string strayBytes;
};

// Reads every row of the composite model's import file first; only a file
// read in full replaces (how 3) or joins the composites and adds the tags
// of the load. Failed, with the error shown and the project as it was, when
// the file cannot be read, a row is not valid or a fixed-width last line
// ends before the columns read from it. A table that a blank line
// ended before its file did is told in told->end; replacing the project's
// composites with it is asked first, and Cancelled when the user declines.
LoadResult ReadCompositeFile(const CompositeLoadChoice& choice, std::int32_t how, CompositeFileTold* told = nullptr);

// The page's check of its tag name in tag mode 2: empty when it may be used,
// else the refusal, or the question whether to use the tag of that name.
struct CompositeTagCheck {
    std::string refusal;
    std::string question;
};
CompositeTagCheck CheckCompositeTagName(const CompositeLoadChoice& choice);
