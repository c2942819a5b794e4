// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quillet::test {

// Gives a test a folder of its own and a way to make writes fail, both undone by destructors.
// TempDir creates a uniquely named folder and resolves file names inside it, while FileSizeLimit
// changes a limit and a signal handler of the whole process, so its effect reaches beyond the
// folder.
TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "quillet-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so tmpl holds the real name afterwards.
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken rights away from the folder, and without them its entries could not be
    // removed. The error code keeps the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& content) const {
    std::ofstream out(File(name), std::ios::binary);
    out << content;
}

std::string TempDir::Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDir::Exists(const std::string& name) const {
    return std::filesystem::exists(File(name));
}

} // namespace quillet::test

#include <csignal>
#include <sys/resource.h>

namespace quillet::test {

FileSizeLimit::FileSizeLimit(long bytes) {
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    oldCur_ = static_cast<long>(old.rlim_cur);
    oldMax_ = static_cast<long>(old.rlim_max);
    // By default SIGXFSZ ends the process; ignored, it lets the write return an error.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit drops. Lowering the hard one would keep an unprivileged process from
    // raising it again in the destructor.
    rlimit lim{static_cast<rlim_t>(bytes), old.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &lim);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit lim{static_cast<rlim_t>(oldCur_), static_cast<rlim_t>(oldMax_)};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    std::signal(SIGXFSZ, oldHandler_);
}

} // namespace quillet::test
