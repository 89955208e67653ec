// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CFileExportDialog.h"

#include "dialogs/DialtrixResources.h"
#include "dialogs/FileFilters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

namespace dialtrix {

namespace {

// The entries of a "|"-separated specification: empty ones skipped, one that
// starts with a quote running to the matching quote (the quotes removed).
std::vector<std::string> splitEntries(const std::string& entriesText)
{
    std::vector<std::string> entries;
    std::size_t pos = 0;
    // Empty entries do not count towards the limit.
    while (pos < entriesText.size() && entries.size() < static_cast<std::size_t>(CFileExportDialog::kMaxEntries)) {
        std::string entry;
        if (entriesText[pos] == '"' || entriesText[pos] == '\'') {
            const std::size_t close = entriesText.find(entriesText[pos], pos + 1);
            // A quote that is never closed runs to the end of the text.
            const std::size_t end = close == std::string::npos ? entriesText.size() : close;
            entry = entriesText.substr(pos + 1, end - pos - 1);
            pos = end == entriesText.size() ? end : end + 1;
            // Anything between the closing quote and the next bar is dropped. A bar inside the
            // quotes belongs to the entry: "A|B (*.x)"|C gives A|B (*.x) and then C.
            const std::size_t bar = entriesText.find('|', pos);
            pos = bar == std::string::npos ? entriesText.size() : bar + 1;
        } else {
            const std::size_t bar = entriesText.find('|', pos);
            const std::size_t end = bar == std::string::npos ? entriesText.size() : bar;
            entry = entriesText.substr(pos, end - pos);
            pos = end == entriesText.size() ? end : end + 1;
        }
        if (!entry.empty())
            entries.push_back(entry);
    }
    return entries;
}

std::string patternOf(const std::string& entry)
{
    // Takes what stands in the first parentheses: "Text (*.txt)" gives "*.txt". Without an opening
    // one the pattern is empty; without a closing one it runs to the end.
    const std::size_t open = entry.find('(');
    if (open == std::string::npos)
        return std::string();
    const std::size_t close = entry.find(')', open + 1);
    return entry.substr(open + 1, (close == std::string::npos ? entry.size() : close) - open - 1);
}

// The entry as the file dialog's filter.
QString qtFilter(const std::string& entry)
{
    return QString::fromStdString(dialtrix::nameFilter(entry, patternOf(entry)));
}

} // namespace

CFileExportDialog::CFileExportDialog(const std::string& filter, const std::string& title,
                                     const std::string& initialName, QWidget* parent)
    : QFileDialog(parent)
{
    // fileNameEdit finds the name field among the child widgets, which exist only in Qt's own
    // dialog, not in the system's.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setWindowTitle(QString::fromStdString(title));
    setWindowIcon(dialtrix::icon(152));

    QStringList filters;
    for (const std::string& entry : splitEntries(filter)) {
        // Entry texts, extensions and filters grow together, so one index serves all three.
        m_entryTexts.push_back(entry);
        const std::string pattern = patternOf(entry);
        // Drops the leading star: "*.txt" is kept as ".txt".
        m_extensions.push_back(pattern.empty() ? std::string() : pattern.substr(1));
        filters << qtFilter(entry);
    }
    setNameFilters(filters);

    // Without an initial name the field starts with a pattern such as "*.txt", from the first
    // entry.
    m_fileName = !initialName.empty() ? initialName : "*" + (m_extensions.empty() ? std::string() : m_extensions[0]);
    const std::size_t dot = initialName.find('.');
    if (!initialName.empty() && dot != std::string::npos) {
        // The extension runs from the first dot to the end and must match exactly.
        const std::string extension = initialName.substr(dot);
        for (std::size_t i = 0; i < m_extensions.size(); ++i) {
            if (m_extensions[i] == extension) {
                // Types count from 1: "grid.txt" with the extensions .csv and .txt gives 2.
                m_chosenType = static_cast<std::int32_t>(i + 1);
                break;
            }
        }
    }
    if (!filters.isEmpty())
        selectNameFilter(filters[m_chosenType - 1]);
    selectFile(QString::fromStdString(m_fileName));
    // Connected after the filter and name are set, so this setup cannot trigger a rewrite of the
    // name.
    connect(this, &QFileDialog::filterSelected, this, [this](const QString&) { OnTypeChange(); });
}

int CFileExportDialog::DoModal()
{
    return exec() == QDialog::Accepted ? dialtrix::IDOK : dialtrix::IDCANCEL;
}

std::string CFileExportDialog::GetPathName() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : files.front().toStdString();
}

QLineEdit* CFileExportDialog::fileNameEdit() const
{
    // Looked up by the object name Qt gives the field; null if there is no such child, which
    // OnTypeChange allows for.
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

std::string CFileExportDialog::changeType(const std::string& typeText, const std::string& fileName)
{
    std::string extension;
    // A type without a star leaves the extension empty, so a name then loses the one it had.
    const std::size_t star = typeText.find('*');
    if (star != std::string::npos) {
        const std::size_t close = typeText.find(')', star + 1);
        extension = typeText.substr(star + 1, (close == std::string::npos ? typeText.size() : close) - star - 1);
    }
    // Five characters at most, dot included: "(*.tif;*.tiff)" yields ".tif;" here and ".tif" after
    // the next step.
    extension = extension.substr(0, 5);
    // A list of patterns leaves its ";" in the fifth place, which becomes a
    // blank there; a file name on this system keeps no trailing blank.
    if (extension.size() == 5 && extension[4] == ';')
        extension.pop_back();
    if (fileName.empty())
        return "*" + extension;
    // The name part only: a folder in a typed path may hold a "." too.
    const std::size_t slash = fileName.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The first dot of the name part counts: with a type of "*.txt", "v1.2/a.b.csv" becomes
    // "v1.2/a.txt".
    const std::size_t dot = fileName.find('.', nameStart);
    if (dot == std::string::npos)
        return fileName + extension;
    return fileName.substr(0, dot) + extension;
}

void CFileExportDialog::OnTypeChange()
{
    // The chosen filter is found by its text, so of two equal filters the first is taken; one that
    // is not found changes nothing.
    const int index = nameFilters().indexOf(selectedNameFilter());
    if (index < 0 || index >= static_cast<int>(m_entryTexts.size()))
        return;
    QLineEdit* edit = fileNameEdit();
    const std::string name = edit ? edit->text().toStdString() : std::string();
    const std::string changed = changeType(m_entryTexts[static_cast<std::size_t>(index)], name);
    if (edit)
        edit->setText(QString::fromStdString(changed));
    // Stored counting from 1, as in the constructor.
    m_chosenType = index + 1;
}

} // namespace dialtrix
