// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {

// Reads and replaces files through POSIX calls and takes text and paths apart. Failures come back
// as false without a reason, and a read that fails midway leaves the part already read in content.
bool ReadWholeFile(const std::string& path, std::string& content) {
    content.clear();
    // Non-blocking open: a FIFO or device chosen by mistake must not hang the
    // program; anything but a regular file is refused.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    // The check uses the open descriptor, so it applies to the very file that is read.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal that interrupts the read is no failure; the read is repeated.
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        content.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view content) {
    // mkstemp replaces the X's in place, so tmpl then holds the real name for the rename or the
    // removal. Staying in the same folder matters because rename cannot cross file systems.
    std::string tmpl = path + ".XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        return false;
    bool ok = true;
    const char* p = content.data();
    size_t left = content.size();
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else {
            // write may take only part of the data; the loop goes on with the rest.
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    // Keep the permissions of the file being replaced; a new file gets 0644.
    struct stat st {};
    // mkstemp creates the file readable by its owner only, so the mode has to be set; the mask
    // drops the file type bits.
    mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    if (ok && ::fchmod(fd, mode) != 0)
        ok = false;
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    if (ok && ::fsync(fd) != 0)
        ok = false;
    // The descriptor is closed even after a failure, and an error reported only here still
    // prevents the rename.
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(tmpl.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok)
        ::unlink(tmpl.c_str());
    return ok;
}

std::vector<std::string> SplitLines(std::string_view content) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < content.size()) {
        size_t nl = content.find('\n', start);
        size_t end = nl == std::string_view::npos ? content.size() : nl;
        size_t len = end - start;
        // Only a CR right before an LF is dropped: "a\r\nb\r" gives "a" and "b\r".
        if (nl != std::string_view::npos && len > 0 && content[end - 1] == '\r')
            --len;
        lines.emplace_back(content.substr(start, len));
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    return lines;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    // An empty folder gives "/name", a path from the root.
    if (out.empty() || out.back() != '/')
        out += '/';
    out += name;
    return out;
}

std::string FileNameOf(std::string_view path) {
    // A path that ends in a separator gives an empty name.
    size_t pos = path.find_last_of("/\\");
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

} // namespace quillet
