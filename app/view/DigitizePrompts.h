// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

// The questions and messages of digitizing and vertex editing: the
// program's windows, or answers a test installs.
class DigitizePrompts {
public:
    virtual ~DigitizePrompts() = default;

    // A message box with an OK button.
    virtual void Message(const std::string& text);
    // "Create Figure" opened with the name and group given; false on
    // Cancel, else the entries and the type (0 normal, 1 zone).
    virtual bool CreateFigure(std::string& name, std::string& group, std::int32_t& type);
    // "Create Envelope" opened with the name, density, colour (red low)
    // and the existing envelopes' names; false on Cancel, else the entries
    // and the chosen envelope (-1 a new one).
    virtual bool CreateEnvelope(std::string& name, float& density, std::uint32_t& colour,
                                const std::vector<std::string>& existing, std::int32_t& chosen);
    // "Retag Contour" over the envelopes' names: false on Cancel, else
    // createNew 1 with the new envelope's name, density and colour (red
    // low), or 0 with the chosen envelope's index.
    struct Retag {
        std::int32_t createNew = 0;
        std::int32_t existingIndex = 0;
        std::string newName;
        double density = 0.0;
        std::uint32_t colour = 0;
    };
    virtual bool RetagContour(const std::vector<std::string>& existing, Retag& answer);
    // Yes and No with the question icon; true for Yes.
    virtual bool AskYesNo(const std::string& text);

    // The installed prompts, else the program's windows (over parent, see
    // SetParent). The caller keeps ownership; nullptr restores the program's.
    static DigitizePrompts& Current();
    static void Install(DigitizePrompts* prompts);
    static void SetParent(QWidget* parent);
};
