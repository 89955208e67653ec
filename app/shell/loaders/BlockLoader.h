// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/loaders/LoadResult.h"

#include "flatfile/TableEnd.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct BlockLoadChoice;

// The block loader: "Load Blocks", the flat-file dialogs on the block
// model's import description, then the rows.
LoadResult LoadBlocks();

// ReadBlockFile's answer when the file cannot be opened (BlockFileTold
// tells it apart from a row of that number).
inline constexpr int kBlockFileNotOpened = -999;
// ReadBlockFile's answer when the user would not clear the blocks for a file
// that a blank line cut short.
inline constexpr int kBlockLoadDeclined = -2147483647 - 1;
// ReadBlockFile's answer for a file that names no block: empty, a title line
// alone, blank lines alone.
inline constexpr int kBlockFileWithoutBlock = -2147483647;

// What ReadBlockFile tells beside its answer.
struct BlockFileTold {
    // A table that a blank line ended before its file did.
    TableEnd end;
    // Why the file was refused, where the row's number alone does not say
    // it: the field of the row that could not be read, with its line in the
    // file; a fixed-width last line that ends before the columns read from
    // it, a delimited one that ends inside a quoted field, a row wider than
    // its titles; and for kBlockFileWithoutBlock that the file names no
    // block.
    std::string why;
    bool notOpened = false;
    // The class names of a file loaded that are no classes of the project,
    // each once with its blocks (loaded without class) and the line of the
    // first; empty when every name was a class.
    std::string unknownClasses;
    // The envelope names of the file that an envelope, a seam or a user tag
    // of the project holds ("None", the export's word for no envelope,
    // among them where an envelope of the project has it): the new envelope
    // each was loaded into under another name, with its blocks, a line
    // each; else empty.
    std::string envelopesRenamed;
    // The envelope names that ran on past their fixed-width column: their
    // count, the first, and the envelopes given a name of their own where
    // the cut made two names one; else empty.
    std::string envelopesCut;
    // A fixed-width file of UTF-8 text and bytes that are not UTF-8, its
    // first such byte named; else empty.
    std::string strayBytes;
    // The line of the file that why names, 0 where it names none (the
    // refusal then gives the row's number).
    long line = 0;
};

// Reads every row of the block model's import file first; only a file read
// in full joins the blocks (load mode 0 empties the store only then) and
// creates the envelopes of the load. Returns the number of rows outside the
// block model, kBlockFileNotOpened, kBlockFileWithoutBlock, or minus the
// number of the first row that is not valid, in which case the project is
// left as it was. A table that a blank line ended before its file did is
// told in told->end; in load mode 0 over stored blocks the user is asked
// first, and kBlockLoadDeclined answers a No, the project left as it was.
int ReadBlockFile(std::int32_t loadMode, std::int32_t envelopeMode, const std::string& tagName,
                  BlockFileTold* told = nullptr);

// How a text file's rows are read: in parts of about this many bytes on up to
// this many worker threads (the machine's cores when 0), or whole on the
// calling thread when workers is 1. The results are the same either way; for
// tests and measurements.
void SetBlockFileReading(std::size_t partBytes, unsigned workers);

// Mode 2 rewrites stored records a run of neighbouring records of at most
// this many bytes at a time (1 MB by default), or one record at a time when
// 0. The stored blocks are the same byte for byte either way; for tests and
// measurements.
void SetOverwriteInRuns(std::int64_t runBytes);

// The refusal of the page's tag name, or empty when it may be used.
std::string BlockTagNameRefusal(const BlockLoadChoice& choice);
