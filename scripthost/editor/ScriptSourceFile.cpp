// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/editor/ScriptSourceFile.h"

#include "platform/SafeFileWriter.h"

#include <fstream>
#include <new>
#include <optional>
#include <stdexcept>

namespace scriptel {

// Reads a whole script file into memory and writes one back byte for byte. Both functions report
// failure as message text, an empty string meaning success. Loading fills the caller's bytes as
// its last step, so after an error they are unchanged; writing ends with the writer's commit.
std::string loadScriptFile(const std::filesystem::path& path, std::string& bytes)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return "File does not exist";
    if (std::filesystem::is_directory(path, ec))
        return "Error opening file";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "Error opening file";
    try {
        // Read to the end rather than to a size taken beforehand, so that a
        // file that changes meanwhile is still read whole.
        std::string content;
        char chunk[65536];
        // A short last read sets the fail state but still counts its bytes, hence the second test:
        // 70000 bytes come as 65536, then 4464, then 0, which ends the loop.
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
            content.append(chunk, static_cast<size_t>(in.gcount()));
        if (in.bad())
            return "Error while reading file";
        if (content.empty())
            return "File of zero length";
        bytes = std::move(content);
    } catch (const std::bad_alloc&) {
        return "Memory allocation error";
    }
    return std::string();
}

std::string writeScriptFile(const std::filesystem::path& path, const std::string& bytes)
{
    // Held in an optional so that a failure to create is told apart from one to write.
    std::optional<platform::SafeFileWriter> writer;
    try {
        writer.emplace(path);
        writer->stream();
    } catch (const std::exception&) {
        return "Error creating file";
    }
    try {
        std::ofstream& out = writer->stream();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return "Error while writing file";
        writer->commit();
    } catch (const std::exception&) {
        return "Error while writing file";
    }
    return std::string();
}

} // namespace scriptel
