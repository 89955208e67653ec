// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// What stands in for the Windows registry: each root key ("HKEY_CURRENT_USER"
// and the like) is a settings file of its own, "Quarrix/registry/<root>.ini"
// in the user's configuration folder; a key path ("Software\Corvane\Test")
// is a group of that file, and each value is stored as its type code, a
// colon and its data ("4:12" for the number 12; text as it is; bytes as
// hexadecimal). Key and value names are found without regard to case, as
// the registry finds them. Every change is written to the file at once.
class RegistryHive {
public:
    struct Value {
        std::string name;
        std::int32_t type = 0; // 1 text, 3 bytes, 4 32-bit number, 7 strings
        std::string data;      // text, the bytes, or the number's 4 bytes little-endian
    };

    static std::filesystem::path file(const std::string& root);
    // The key's path as stored (each part in the spelling found); false when
    // the key does not exist.
    static bool findKey(const std::string& root, const std::string& path, std::string* stored);
    // Makes the key and its parents where missing; false when the file
    // cannot be written.
    static bool createKey(const std::string& root, const std::string& path, std::string* stored);
    // The values of an existing key, in the order the file keeps them; a
    // value whose type cannot be read is left out. A key that is not found
    // leaves the list as it was.
    static bool values(const std::string& root, const std::string& storedPath, std::vector<Value>* out);
    static bool setValue(const std::string& root, const std::string& storedPath, const Value& value);
    static bool deleteValue(const std::string& root, const std::string& storedPath, const std::string& name);
    // Removes the key with all its subkeys and values.
    static bool deleteKey(const std::string& root, const std::string& storedPath);
    static bool subKeys(const std::string& root, const std::string& storedPath, std::vector<std::string>* out);

    // Whether two names are the same without regard to case.
    static bool sameName(const std::string& a, const std::string& b);
};

} // namespace platform
