// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CQuarrixDoc;
class ProjectPartSnapshot;
namespace platform { class CArchive; }

// A record of the project file as a part writes or reads it.
struct ProjectRecord {
    platform::CArchive& ar;
    // The version of the file read; the current one when writing.
    std::int32_t version;
    CQuarrixDoc& doc;

    bool storing() const;
};

// What reading a project file does to a part besides reading its record.
enum class ProjectPartReading {
    // The record replaces it; a file older than the record leaves it as it
    // was.
    Replaced,
    // Back at its defaults (its reset) before the first record, so that a
    // file older than its record leaves nothing of the project before.
    ResetFirst,
    // Not stored: back at its defaults once a file has been read whole.
    ResetOnceRead,
};

// A group of records with one text in the progress window, and what the
// document does once a file's group has been read.
struct ProjectRecordGroup {
    enum class Then { Nothing, SceneReady, ObjectsRead, BlocksRead };
    const char* saving;
    const char* loading;
    bool stepFirst = false;
    Then then = Then::Nothing;
};

// One part of the project: a process-wide object (or a part of the
// document) that New resets, the project file stores and a failed open puts
// back.
struct ProjectPart {
    using Reset = std::function<void(CQuarrixDoc&)>;
    using Serialize = std::function<void(ProjectRecord&)>;
    using Snapshot = std::function<std::unique_ptr<ProjectPartSnapshot>(CQuarrixDoc*)>;

    const char* name = nullptr;
    // What New does to it; empty: New leaves it.
    Reset reset{};
    // Its record: the name a damaged file's message gives, the oldest file
    // version that carries it, and the writing and reading of its bytes.
    // No name: not stored.
    const char* record = nullptr;
    std::int32_t since = 0;
    Serialize serialize{};
    ProjectPartReading reading = ProjectPartReading::Replaced;
    // Reading a file older than the record, in the record's place.
    Serialize older{};
    // What a failed open restores, made before the file is read; empty:
    // reading never changes it.
    Snapshot snapshot{};
    // Its group in the progress window; none after the blocks.
    const ProjectRecordGroup* group = nullptr;
};

// The project's parts, the stored ones in the order of their records in the
// project file. Tests add parts of their own.
std::vector<ProjectPart>& ProjectParts();
