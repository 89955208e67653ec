// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The nine drill-hole tables, one card each.

#include "drillholes/WrapperForTable.h"

namespace bindora {

class WrapperDrillHole : public WrapperForTable {
public:
    explicit WrapperDrillHole(std::filesystem::path folder);
    int readTable(FlatFileReader& reader, bool create, std::string& log) override;
    void writeRecord(const std::string& name, FlatFileWriter& writer) override;
    void useAltCoordinates(bool on);
};

class WrapperSurveyCard : public WrapperForTable {
public:
    explicit WrapperSurveyCard(std::filesystem::path folder);
    int readTable(FlatFileReader& reader, bool create, std::string& log) override;
    void writeRecord(const std::string& name, FlatFileWriter& writer) override;
    void useAltAzimuth(bool on);
    long ownWordsWidth(std::size_t k) const override;

private:
    // "Warning, 3 inactive deviations.", when there were any.
    static void tellInactive(int inactive);
};

// The interval tables and structures: one shape, no questions asked.
class WrapperIntervalCard : public WrapperForTable {
public:
    enum class Kind { Assay, Geology, Rqd, Geochem, Alteration, Mineralization, Structure };
    WrapperIntervalCard(std::filesystem::path folder, Kind kind);
    int readTable(FlatFileReader& reader, bool create, std::string& log) override;
    void writeRecord(const std::string& name, FlatFileWriter& writer) override;
    Kind kind() const { return m_kind; }

private:
    // The fields after the depths of the row taken as record number taken;
    // the name of its text field when that could not be read (the read
    // ends there), else empty.
    std::string readRemaining(FlatFileReader& reader, long taken, std::string& log);
    void writeCoordinates(FlatFileWriter& writer) const;
    Kind m_kind;
    // The card's one text after the depths (none: width 0).
    std::size_t m_textOffset, m_textWidth;
};

#define BINDORA_INTERVAL_CARD(Name, Kind)                                                                         \
    class Name : public WrapperIntervalCard {                                                                     \
    public:                                                                                                       \
        explicit Name(std::filesystem::path folder) : WrapperIntervalCard(std::move(folder), Kind) {}             \
    };
BINDORA_INTERVAL_CARD(WrapperAssayCard, Kind::Assay)
BINDORA_INTERVAL_CARD(WrapperGeologyCard, Kind::Geology)
BINDORA_INTERVAL_CARD(WrapperRQDCard, Kind::Rqd)
BINDORA_INTERVAL_CARD(WrapperGeochemCard, Kind::Geochem)
BINDORA_INTERVAL_CARD(WrapperAlterationCard, Kind::Alteration)
BINDORA_INTERVAL_CARD(WrapperMineralizationCard, Kind::Mineralization)
BINDORA_INTERVAL_CARD(WrapperStructureCard, Kind::Structure)
#undef BINDORA_INTERVAL_CARD

} // namespace bindora
