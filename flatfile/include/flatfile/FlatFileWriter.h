// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/Package_Application.h"

#include <string>

// Writes a table row by row, column by column. Failures never throw: they set
// the error flag and text.
class FlatFileWriter : public Package_Application {
public:
    FlatFileWriter() = default;
    FlatFileWriter(const FlatFileWriter&) = default;
    FlatFileWriter& operator=(const FlatFileWriter&) = default;
    virtual ~FlatFileWriter() = default;

    // Ends the current row; the next put starts a new one.
    virtual void writeLine() = 0;
    virtual void putDouble(double value) = 0;
    virtual void putLong(long value) = 0;
    virtual void putString(const char* text) = 0;
    // Finishes the file: what was written reaches the disk and replaces the
    // target. False when that failed or an error was set before; nothing is
    // written after it. The destructor finishes a writer not closed.
    virtual bool close() { return !m_error; }
    // Drops an unfinished file: the target stays as it was, nothing more is
    // written and the writer is in error ("the file was not written"), so a
    // later close answers false. For a caller whose rows failed part way.
    // Inline, as every member the table viewer's writer uses: that library
    // does not link this one.
    virtual void abandon()
    {
        if (!m_error) {
            m_error = true;
            m_errorText = "Error : the file was not written.";
        }
    }

    bool inError() const { return m_error; }
    const char* getError() const { return m_errorText.c_str(); }

    // Folder of the empty database and workbook templates, set once by the
    // program ("templates" beside it).
    static void setTemplatePath(std::string folder);
    static std::string templatePath;

    // Makes a new database or workbook at path as a copy of the template of
    // the same extension. An existing file is left as it is unless overwrite.
    bool create(std::string path, bool overwrite);

protected:
    // Copies source to target; false unless both could be opened and the copy
    // is complete. The target is replaced only by a complete copy.
    bool copy(const char* source, const char* target);
    void setError(const std::string& text);

    bool m_error = false;
    std::string m_errorText;
};
