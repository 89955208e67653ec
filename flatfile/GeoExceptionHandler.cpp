// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/GeoExceptionHandler.h"

#include "flatfile/FlatFilePrompts.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Keeps a ring of entry texts and turns them into a mail file when an error is reported. enter()
// starts a slot and addDetails() extends it; leave() appends the current slot to the report text
// and steps back, so inner entries come before outer ones. report() makes one such step itself,
// saves the text from mailText() through writeNewFile() and tells the user by way of the current
// FlatFilePrompts.
const char* const kBoundary = "----=_NextPart_000_002E_01C5C45B.D001E3E0";
const std::string kRule(47, '-');

// Mail files use CR LF line ends, also inside the report text.
std::string withCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

} // namespace

GeoExceptionHandler* GeoExceptionHandler::instance()
{
    // Made on the first call; the static is only a pointer, so program exit does not destroy the
    // handler.
    static GeoExceptionHandler* handler = new GeoExceptionHandler();
    return handler;
}

GeoExceptionHandler::GeoExceptionHandler()
{
    // The error_code overload reports a missing temporary folder without throwing; the current
    // folder then takes its place.
    std::error_code ec;
    const auto temp = std::filesystem::temp_directory_path(ec);
    m_reportFolder = ec ? std::string(".") : temp.string();
}

void GeoExceptionHandler::setRecipient(const std::string& displayName, const std::string& address)
{
    m_recipientName = displayName;
    m_recipientAddress = address;
}

void GeoExceptionHandler::enter(const std::string& text)
{
    // The index wraps to 0 after kRingSize - 1, so entries nested deeper than the ring overwrite
    // the oldest ones.
    m_current = (m_current + 1) % kRingSize;
    m_ring[static_cast<std::size_t>(m_current)] = "\n" + text;
}

void GeoExceptionHandler::addDetails(const std::string& text)
{
    if (text == m_skippedDetails)
        return;
    m_ring[static_cast<std::size_t>(m_current)] += "\n     [" + text + "]";
}

void GeoExceptionHandler::leave()
{
    m_reportText += m_ring[static_cast<std::size_t>(m_current)] + "\n";
    // Undoes the step of enter(), including its wrap: slot 0 goes back to kRingSize - 1.
    m_current = m_current == 0 ? kRingSize - 1 : m_current - 1;
}

std::string GeoExceptionHandler::mailText() const
{
    // One plain-text part, declared as what it holds: UTF-8 text, not encoded.
    std::string mail;
    mail += "To: \"" + m_recipientName + "\" <" + m_recipientAddress + ">\n";
    mail += "Subject: software bug report\n";
    mail += "MIME-Version: 1.0\n";
    mail += "Content-Type: multipart/mixed;\n";
    mail += std::string("\tboundary=\"") + kBoundary + "\"\n";
    mail += "X-Priority: 3\n";
    mail += "X-MSMail-Priority: Normal\n";
    mail += "\n";
    mail += std::string("--") + kBoundary + "\n";
    mail += "Content-Type: text/plain;\n";
    mail += "\tcharset=\"utf-8\"\n";
    mail += "Content-Transfer-Encoding: 8bit\n";
    mail += "\n";
    mail += "Comments :\n";
    mail += "\n\n";
    mail += kRule + "\n";
    mail += m_reportText;
    mail += "\n";
    mail += kRule + "\n";
    mail += "\n";
    mail += std::string("--") + kBoundary + "--\n";
    // Converted once, at the end: the lines above must end in a bare line feed, as a CR LF there
    // would become CR CR LF.
    return withCrLf(mail);
}

namespace {

bool writeAllBytes(int fd, const std::string& content)
{
    std::size_t written = 0;
    while (written < content.size()) {
        // write may take only part of the bytes, so each round goes on from what is already
        // written; an interrupted call is simply repeated.
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

std::string reportName(const std::filesystem::path& folder, int i)
{
    // 0 gives "bug.eml", 3 gives "bug_3.eml".
    return (folder / (i == 0 ? std::string("bug.eml") : "bug_" + std::to_string(i) + ".eml")).string();
}

} // namespace

std::string GeoExceptionHandler::writeNewFile(const std::string& content) const
{
    // Written under a temporary name, then linked to the first free report
    // name: a complete file appears, and no existing file is ever replaced.
    const std::filesystem::path folder = m_reportFolder.empty() ? std::filesystem::path(".") : std::filesystem::path(m_reportFolder);
    // The temporary file lies in the report folder itself because a hard link cannot cross file
    // systems.
    const std::string pattern = (folder / ".bug.eml.XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return {};
    const std::string temporary(name.data());
    bool ok = writeAllBytes(fd, content);
    // close can be the first call to report a failed write, so its result counts too.
    if (::close(fd) != 0)
        ok = false;
    std::string result;
    bool linkable = true;
    for (int i = 0; ok && i < 10000 && result.empty(); ++i) {
        const std::string candidate = reportName(folder, i);
        // link fails with EEXIST when the name is taken, so testing a name and claiming it are one
        // step, even with several processes reporting at once.
        if (::link(temporary.c_str(), candidate.c_str()) == 0)
            result = candidate;
        else if (errno != EEXIST) {
            linkable = false;
            break;
        }
    }
    ::unlink(temporary.c_str());
    // A folder without hard links: the file is created exclusively instead.
    for (int i = 0; ok && !linkable && i < 10000 && result.empty(); ++i) {
        const std::string candidate = reportName(folder, i);
        // O_EXCL gives the same guarantee as link: a taken name fails with EEXIST and the next one
        // is tried.
        const int out = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (out < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        // Here the content goes straight to the final name, so a file that was not fully written
        // and closed is removed again.
        const bool complete = writeAllBytes(out, content);
        if (::close(out) == 0 && complete)
            result = candidate;
        else
            ::unlink(candidate.c_str());
        break;
    }
    return result;
}

std::string GeoExceptionHandler::report()
{
    // Must come before mailText(), which only sees slots already moved into the report text.
    leave();
    const std::string path = writeNewFile(mailText());
    // Cleared even if the file could not be written, so the next report does not repeat these
    // entries.
    m_reportText.clear();
    FlatFilePrompts& prompts = FlatFilePrompts::current();
    if (path.empty()) {
        prompts.showError("The bug report could not be written to " + m_reportFolder + ".");
        return path;
    }
    if (prompts.askYesNo("An unexpected error occurred. A bug report was written to\n" + path + "\n\nOpen it now?", "Bug report",
            FlatFilePrompts::Icon::Error))
        prompts.openDocument(path);
    return path;
}
