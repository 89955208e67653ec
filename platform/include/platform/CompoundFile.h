// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/CArchive.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {

class CompoundFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One storage of an OLE2 compound (structured-storage) file, held in memory:
// named streams of bytes and named sub-storages. The project document keeps
// its archive in the stream "Contents"; embedded items get storages of their own.
struct CompoundStorage {
    std::map<std::string, std::string> streams;
    std::map<std::string, CompoundStorage> storages;

    bool operator==(const CompoundStorage&) const = default;
};

// The name MFC gives the main stream of a compound document.
inline constexpr const char* kContentsStreamName = "Contents";

// Writes the tree as a compound file through a temporary file renamed over
// the target. Raises CompoundFileError with the reason on failure; the target
// is then left as it was.
void writeCompoundFile(const std::filesystem::path& path, const CompoundStorage& root);

// A stream made while the file is written: the producer hands its bytes to
// the writer in pieces, so that a large stream is never held whole.
using StreamPieceWriter = std::function<void(const char* data, std::size_t size)>;
using StreamProducer = std::function<void(const StreamPieceWriter& write)>;

// The same, with the root's stream of the given name made by the producer
// in its place among the others (a stream of that name in root is not
// written); the file holds the same bytes as when the stream is given whole.
// An exception from the producer leaves the target as it was; a runtime
// error comes out as CompoundFileError with its text.
void writeCompoundFile(const std::filesystem::path& path, const CompoundStorage& root,
                       const std::string& producedName, const StreamProducer& produce);

// Reads a whole compound file. A missing, truncated or non-compound file
// raises CompoundFileError with a message that names the file.
CompoundStorage readCompoundFile(const std::filesystem::path& path);

// A compound file opened for reading its main stream in pieces: every other
// stream and storage is read whole into rest; the main stream stays in the
// file and the archive reads it as it goes. A read that fails raises
// CompoundFileError with the reason.
struct CompoundFileInput {
    CompoundStorage rest;
    std::unique_ptr<CArchive::Source> stream; // null when the file has none
};

// Checks the file as readCompoundFile does and opens it so; the named
// stream is looked for among the root's own.
CompoundFileInput openCompoundFile(const std::filesystem::path& path, const std::string& streamName);

// True when the file starts with the compound-file signature.
bool isCompoundFile(const std::filesystem::path& path);

} // namespace platform
