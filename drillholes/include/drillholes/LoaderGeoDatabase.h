// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drill-hole loader: reads collars, surveys and the interval tables into
// record files, lets the user choose the holes, desurveys them and merges
// them into its final tables.

#include "drillholes/Dev.h"
#include "drillholes/WrapperForTable.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class FlatFileReader;

namespace bindora {

class LoadSession;

class LoaderGeoDatabase {
public:
    enum Table { Collars, Surveys, Assays, Lithologies, Rqds, Geochems, Alterations, Mineralizations, Structures };
    static constexpr int kTables = 9;

    LoaderGeoDatabase();
    // Removes the loader's folder with its tables.
    ~LoaderGeoDatabase();
    LoaderGeoDatabase(const LoaderGeoDatabase&) = delete;
    LoaderGeoDatabase& operator=(const LoaderGeoDatabase&) = delete;

    // The loader's own folder is made inside folder; the final tables move
    // along.
    bool setDBdir(const std::string& folder);
    void setAssaysSchema(const std::vector<std::string>& names, const std::vector<double>& defaults,
                         const std::vector<int32_t>& slots);
    void setAssaysIncrement(double increment) { m_increment = increment; }
    void setMissingValue(double value) { m_missingValue = value; }
    void setModelImportLimits(ExtentBox box, bool use) { m_importBox = box, m_useLimits = use; }
    void setModelExtent(ExtentBox box) { m_extent = box; }
    ExtentBox getModelExtent() const { return m_extent; }
    void useMetricUnit(bool on) { m_metric = on; }
    void useDilutionForAssays(bool on) { m_dilution = on; }
    void useAltCoordinate(bool on) { m_altCoordinates = on; }
    void appendToFile(bool on) { m_append = on; }
    void overwriteInFile(bool on) { m_overwrite = on; }

    double assaysIncrement() const { return m_increment; }
    double missingValue() const { return m_missingValue; }
    bool isMetric() const { return m_metric; }
    bool usesDilution() const { return m_dilution; }
    bool usesAltCoordinate() const { return m_altCoordinates; }
    bool appends() const { return m_append; }
    bool overwrites() const { return m_overwrite; }
    bool usesImportLimits() const { return m_useLimits; }
    ExtentBox importLimits() const { return m_importBox; }

    // One load from row readers, one per table in Table order (none where the
    // source has no such table). The final tables change only when it
    // returns true.
    bool loadFromReaders(const std::array<FlatFileReader*, kTables>& readers);
    // A load from the Borevault database at path: its options dialog, the
    // unit and assay checks, then the tables read through the database
    // source. True when holes were chosen and the load ran to its end.
    bool loadFromBorevault(const std::string& path);
    // A load from flat files, table by table in the flat-file dialog. True
    // when holes were chosen and merged; false when the dialog was
    // cancelled (the final tables as they were) or no assay schema was set.
    bool loadFromFlatFiles();
    // The database's "Unit System" is 1; anything else (or no answer) is
    // imperial.
    bool dataBaseIsMetric(const std::string& path) const;
    // The names of the database's "Zone" table (at most 1000); false, with
    // the reader's error shown, when it cannot be read.
    bool getBorevaultZones(const std::string& path, std::vector<std::string>& zones) const;

    // Chosen holes of the final tables shown in the column viewer or
    // written to a flat file.
    void userViewHoles();
    void userExportHoles();
    // kind: 0 surveys, 1 assays ... 7 structures, 8 collars.
    void viewExportHoleData(const std::vector<std::string>& names, int kind, bool exporting);
    // The names of the final collars, in file order.
    std::vector<std::string> holeNames() const;

    long getNbHoles() const { return count(Collars); }
    long getNbSurveys() const { return count(Surveys); }
    long getNbAssays() const { return count(Assays); }
    long getNbGeologs() const { return count(Lithologies); }
    long getNbRQDS() const { return count(Rqds); }
    long getNbGeochems() const { return count(Geochems); }
    long getNbAlters() const { return count(Alterations); }
    long getNbMinerals() const { return count(Mineralizations); }
    long getNbStructs() const { return count(Structures); }
    double getOriginX() const { return m_origin[0]; }
    double getOriginY() const { return m_origin[1]; }
    double getOriginZ() const { return m_origin[2]; }
    const std::string& getLog() const { return m_log; }

    // A length in feet in the loader's unit.
    double ifMetric(double feet) const { return m_metric ? feet * 0.3048 : feet; }
    // The loader's own folder, and inside it the folder of the final tables.
    const std::filesystem::path& folder() const { return m_folder; }
    std::filesystem::path tablesFolder() const { return m_folder / "Tables"; }
    WrapperForTable& finalTable(Table table) { return *m_final[table]; }

    // Shows title and text in the progress line, at most every 20 ms unless
    // forced; true when the user asked to stop.
    bool passToReader(const std::string& title, const std::string& text, bool force = false);
    // Asked as work goes on under the progress line: its title and text
    // shown again, at most every 20 ms; true when the user asked to stop,
    // there or at the last line shown while the stop was kept (keepStop).
    bool stopAsked();
    // A stop asked at the line just shown is kept for the next stopAsked,
    // for work that begins after it; false forgets it.
    void keepStop(bool stop) { m_stopKept = stop; }

    static std::unique_ptr<WrapperForTable> makeTable(Table table, const std::filesystem::path& folder);

private:
    friend class LoadSession;
    friend class FlatFileLoad;
    void userViewExportHoles(bool exporting);
    // The tables of the folder staged take the final tables' place, all at
    // once; false, with the reason, when they could not (the final tables
    // are then as they were).
    bool replaceTables(const std::filesystem::path& staged, std::string& error);
    // A load that ran out of memory: told, and the load ends.
    static void tellMemoryFailure();
    // After a load, the memory it freed goes back to the system.
    static void returnMemory();
    long count(Table table) const { return m_final[table]->recordCount(); }
    void makeFinalTables();

    std::filesystem::path m_folder;
    std::array<std::unique_ptr<WrapperForTable>, kTables> m_final;
    std::string m_log;
    std::array<double, 3> m_origin{};
    bool m_originSet = false;
    std::array<long, kTables> m_counters{};
    std::vector<std::string> m_assayNames;
    std::vector<double> m_assayDefaults;
    std::vector<int32_t> m_assaySlots;
    double m_increment = 1.0;
    double m_missingValue = 0.0;
    bool m_metric = true, m_useLimits = false, m_dilution = false, m_append = false, m_overwrite = false,
         m_altCoordinates = false;
    ExtentBox m_importBox{-99999999.0, 99999999.0, -99999999.0, 99999999.0, -99999999.0, 99999999.0};
    ExtentBox m_extent;
    std::chrono::steady_clock::time_point m_lastProgress{};
    std::string m_progressTitle, m_progressText;
    bool m_stopKept = false;

};

} // namespace bindora
