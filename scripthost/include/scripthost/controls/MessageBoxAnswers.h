// SPDX-License-Identifier: GPL-3.0-or-later
// The remembered answers of the HTML message box: one 32-bit value per
// message in the user's settings store of the company and the running
// program's file name, section "HtmlMessageBox", named by the answer name
// followed by the message number. The store can be replaced (tests, a
// portable set-up); failures to read or write are never reported, since the
// box has answered either way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class SettingsStore;
}

namespace scriptel {

class MessageBoxAnswers {
public:
    using StoreFactory =
        std::function<std::unique_ptr<platform::SettingsStore>(const std::string& company, const std::string& program)>;

    static constexpr const char* kSection = "HtmlMessageBox";

    // Null restores the user's own store.
    static void SetStoreFactory(StoreFactory factory);
    // "%s%d" of the name and the number.
    static std::string ValueName(const std::string& answerName, int32_t messageNumber);
    // The file name (with extension, without folder) of the running program.
    static std::string ProgramFileName();
    // The remembered answer, 0 when none.
    static int32_t Read(const std::string& company, const std::string& answerName, int32_t messageNumber);
    static void Write(const std::string& company, const std::string& answerName, int32_t messageNumber,
                      int32_t answer);
};

} // namespace scriptel
