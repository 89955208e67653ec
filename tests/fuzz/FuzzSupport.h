// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: the input as text or as parts, and a
// scratch folder of the process for readers that take a file. Each target
// is one source file that includes this header.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// The command line with its paths made absolute: the inputs and corpus
// folders, and the files that libFuzzer's options name, the seed inputs'
// list among them (-seed_inputs=a,b or =@file, a file holding that list).
// The first input moves the current folder to the scratch folder (below),
// where a relative path given on the command line no longer leads to its
// file.
inline std::vector<std::string> absoluteArguments(const std::vector<std::string>& arguments)
{
    static const char* const kPathOptions[] = {
        "-artifact_prefix=",     "-exact_artifact_path=", "-dict=",           "-features_dir=",
        "-stop_file=",           "-mutation_graph_file=", "-merge_control_file=", "-data_flow_trace=",
        "-collect_data_flow="};
    static const std::string kSeedInputs = "-seed_inputs=";
    const auto absolute = [](const std::string& path) {
        // A prefix keeps its last "/" (a folder) or its last part (the start of a name).
        return path.empty() || path.front() == '/' ? path : (std::filesystem::current_path() / path).string();
    };
    // Each name of a comma-separated list, as libFuzzer splits it.
    const auto absoluteList = [&](const std::string& list) {
        std::string out;
        for (std::size_t start = 0;;) {
            const std::size_t comma = list.find(',', start);
            out += absolute(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos)
                return out;
            out += ',';
            start = comma + 1;
        }
    };
    std::vector<std::string> out{arguments.begin(), arguments.begin() + (arguments.empty() ? 0 : 1)};
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string made = argument.empty() || argument.front() != '-' ? absolute(argument) : argument;
        for (const std::string_view option : kPathOptions)
            if (argument.starts_with(option))
                made = std::string(option) + absolute(argument.substr(option.size()));
        if (argument.starts_with(kSeedInputs)) {
            std::string list = argument.substr(kSeedInputs.size());
            if (list.starts_with('@')) {
                // The list is read now and given in its place, its names made
                // absolute; a file that cannot be read is left to libFuzzer
                // to tell.
                const std::string listFile = absolute(list.substr(1));
                std::ifstream in(listFile, std::ios::binary);
                if (in)
                    list.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                made = in ? kSeedInputs + absoluteList(list) : kSeedInputs + "@" + listFile;
            } else {
                made = kSeedInputs + absoluteList(list);
            }
        }
        out.push_back(made);
    }
    return out;
}

inline std::string text(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input cut at each occurrence of the separator, into at most count
// parts (the last takes the rest); missing parts are empty.
inline std::vector<std::string> parts(std::string_view input, std::string_view separator, std::size_t count)
{
    std::vector<std::string> out;
    while (out.size() + 1 < count) {
        const std::size_t at = input.find(separator);
        if (at == std::string_view::npos)
            break;
        out.emplace_back(input.substr(0, at));
        input.remove_prefix(at + separator.size());
    }
    out.emplace_back(input);
    out.resize(count);
    return out;
}

// A folder of this process under the temporary folder, removed at exit;
// the current folder moves there, so that whatever a reader writes beside
// itself lands in it.
inline const std::filesystem::path& scratch()
{
    struct Folder {
        std::filesystem::path path;
        Folder()
        {
            path = std::filesystem::temp_directory_path() / ("quarrix-fuzz-" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
            std::filesystem::current_path(path);
        }
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    return folder.path;
}

// Writes the bytes to a file of that name in the scratch folder.
inline std::string file(const std::string& name, std::string_view bytes)
{
    const std::filesystem::path path = scratch() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

} // namespace fuzz

// libFuzzer's hook before it reads its command line: the paths on it are
// made absolute while the current folder is still the one they were given in.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<std::string> arguments = fuzz::absoluteArguments(std::vector<std::string>(*argv, *argv + *argc));
    static std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    *argv = pointers.data();
    return 0;
}
