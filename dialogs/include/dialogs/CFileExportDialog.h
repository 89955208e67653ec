// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDialog>

#include <cstdint>
#include <string>
#include <vector>

class QLineEdit;

// In Dialtrix's namespace: Tabulix has a display-free class of the same name
// (the save step of its exports), and both libraries load into the program.
namespace dialtrix {

// The save dialog of a one-envelope export. The filter specification is
// "Text (*.ext)|Text (*.ext)|..." (at most 30 entries); the dialog starts
// with the initial name or "*" and the first entry's extension, and with the
// entry whose extension the initial name carries. Choosing another type puts
// that type's extension on the file name. After DoModal the caller reads the
// path and the chosen type (1-based entry).
class CFileExportDialog : public QFileDialog {
public:
    static constexpr int kMaxEntries = 30;

    CFileExportDialog(const std::string& filter, const std::string& title, const std::string& initialName,
                      QWidget* parent = nullptr);

    // IDOK or IDCANCEL.
    int DoModal();
    std::string GetPathName() const;
    std::int32_t chosenType() const { return m_chosenType; }

    // The type list changed: the file-name field takes the new extension and
    // the chosen type follows the list.
    void OnTypeChange();
    // The rule itself: the extension after the type text's first "*" up to
    // ")", at most five characters, in place of everything from the name's
    // first "."; an empty name becomes "*" and the extension.
    static std::string changeType(const std::string& typeText, const std::string& fileName);

    // The entries' texts and extensions, in order.
    const std::vector<std::string>& entryTexts() const { return m_entryTexts; }
    const std::vector<std::string>& extensions() const { return m_extensions; }
    const std::string& initialFileName() const { return m_fileName; }
    QLineEdit* fileNameEdit() const;

private:
    std::vector<std::string> m_entryTexts;
    std::vector<std::string> m_extensions;
    std::string m_fileName;
    std::int32_t m_chosenType = 1;
};

} // namespace dialtrix
