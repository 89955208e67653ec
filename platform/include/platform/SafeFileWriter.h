// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <fstream>
#include <string_view>

namespace platform {

// Writes a file through a temporary name beside the target and renames it
// over the target on commit, so that a failure or a crash never leaves a
// half-written file in place of a good one. Without commit the temporary file
// is removed and the target is untouched.
//
// The temporary name carries the writing process's id: a writer removes the
// temporary files of its target that a process no longer running left behind.
//
// A target that is a symbolic link is followed: the file it names is
// replaced and the link stays. A file that is replaced keeps its permissions.
class SafeFileWriter {
public:
    // Creates the temporary file exclusively. Throws std::runtime_error
    // ("Cannot create ...") when the folder cannot take it, or when the
    // target exists and is a folder, is not writable or is read-only.
    explicit SafeFileWriter(std::filesystem::path target);
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;
    ~SafeFileWriter();

    // The file that commit replaces (the end of a chain of links).
    const std::filesystem::path& target() const { return m_target; }
    const std::filesystem::path& temporaryPath() const { return m_temporary; }

    // A binary stream on the temporary file, opened on first use. Callers
    // that write through another library use temporaryPath() instead.
    std::ofstream& stream();

    // Flushes and closes the stream and puts the data on the disk, the
    // target untouched; throws std::runtime_error with the system's reason
    // when the data could not be written.
    void prepare();
    // For a caller whose write to stream() failed: throws std::runtime_error
    // "Cannot write <target>: the data could not be written (<reason>)",
    // the system's reason asked of the disk when the stream kept none. The
    // target is untouched.
    [[noreturn]] void failWrite();
    // prepare(), then renames the temporary file over the target and puts
    // the folder on the disk; throws std::runtime_error when the data could
    // not be written or the rename fails, leaving the target as it was.
    void commit();
    // prepare(), then gives the temporary file the target's name only when
    // no file has it: false (the temporary file then goes with the writer)
    // when the name is taken, also by a file made meanwhile; throws
    // std::runtime_error with the system's reason on any other failure.
    bool commitIfNew();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    std::ofstream m_stream;
    bool m_prepared = false;
    bool m_committed = false;
};

// Two files that belong together (a dataset's outline file and its reserve
// file): both are written and put on the disk under their temporary names
// before either is renamed; when the second rename fails the first target is
// put back as it was (or removed when it did not exist) and the failure
// thrown. A process killed between the two renames leaves the first file new
// and the second old: the window is the two renames and nothing more.
void commitPair(SafeFileWriter& first, SafeFileWriter& second);

// Renames from to to unless a file has that name, atomically where the file
// system allows (else a check just before the rename). False when nothing
// was renamed, errno then telling why (EEXIST: the name is taken).
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Convenience: the whole content at once.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

// Removes the temporary files of the target (the end of a chain of links)
// that writers in processes no longer running left beside it, a save killed
// midway: never this process's own, a running process's or another user's,
// nor one written within the last ten minutes (the folder may be shared
// with a machine whose processes this one cannot see).
// A writer does so before it writes; a program opening the file may do so
// too. The number removed.
int removeDeadTemporaries(const std::filesystem::path& target);

} // namespace platform
