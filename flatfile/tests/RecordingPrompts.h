// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Prompts that record what the library would show, for the tests.

#include "flatfile/FlatFilePrompts.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace tabulix_test {

class RecordingPrompts : public FlatFilePrompts {
public:
    RecordingPrompts() { FlatFilePrompts::install(this); }
    // The prompts installed before, the program's in its own tests, are
    // back for the next test.
    ~RecordingPrompts() override { FlatFilePrompts::install(m_before); }
    RecordingPrompts(const RecordingPrompts&) = delete;
    RecordingPrompts& operator=(const RecordingPrompts&) = delete;

    void showError(const std::string& text) override
    {
        errors.push_back(text);
        if (throwOnNextError) {
            throwOnNextError = false;
            throw std::runtime_error("error box failed");
        }
    }
    bool askYesNo(const std::string& text, const std::string& caption, Icon) override
    {
        questions.push_back(caption + ": " + text);
        return answer;
    }
    void openDocument(const std::string& path) override { opened.push_back(path); }
    void beginWait() override { ++waits; }
    void endWait() override { --waits; }

    std::vector<std::string> errors;
    std::vector<std::string> questions;
    std::vector<std::string> opened;
    int waits = 0;
    bool answer = false;
    bool throwOnNextError = false;

private:
    FlatFilePrompts* m_before = &FlatFilePrompts::current();
};

} // namespace tabulix_test
