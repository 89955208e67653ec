// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

// The call trace of the flat-file library: a member that meets an
// unexpected exception enters its name, adds its details and reports. The
// report is a MIME mail file written to a new file in the temporary folder;
// nothing is sent: the user is told where it is and may open it.
class GeoExceptionHandler {
public:
    static constexpr int kRingSize = 100;

    // The process-wide handler, made on first use.
    static GeoExceptionHandler* instance();

    virtual ~GeoExceptionHandler() = default;

    // Starts a new entry; once 100 are in use the oldest is overwritten.
    void enter(const std::string& text);
    // Appends details to the newest entry; an empty text adds nothing.
    void addDetails(const std::string& text);
    // Moves the newest entry to the report text and steps back.
    void leave();
    // Writes the report to a new file and tells the user where it is.
    // Returns the file's path, empty when it could not be written.
    std::string report();

    // Folder of the report files; the temporary folder unless changed.
    void setReportFolder(const std::string& folder) { m_reportFolder = folder; }
    const std::string& reportFolder() const { return m_reportFolder; }
    // The "To:" line of the report.
    void setRecipient(const std::string& displayName, const std::string& address);

    long currentEntry() const { return m_current; }
    const std::string& entry(long index) const { return m_ring[static_cast<std::size_t>(index % kRingSize)]; }
    const std::string& reportText() const { return m_reportText; }

private:
    GeoExceptionHandler();
    std::string mailText() const;
    std::string writeNewFile(const std::string& content) const;

    long m_current = 0;
    std::string m_reportFolder;
    std::string m_skippedDetails;
    std::string m_reportText;
    std::array<std::string, kRingSize> m_ring;
    std::string m_recipientName = "Corvane Systems";
    std::string m_recipientAddress = "support@corvane.invalid";
};
