/*
 * Makes one mkdtemp directory per test under the system temporary directory, builds paths in it,
 * writes files and lists entries, and removes the whole tree on destruction. A failure to create
 * it is reported to googletest instead of thrown, leaving path_ empty, which write() and the
 * destructor check.
 */
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

TempDir::TempDir(const std::string &prefix) {
    std::error_code error;
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable string
    // ending in exactly those six characters.
    std::string pattern = (fs::temp_directory_path(error) / (prefix + "-XXXXXX")).string();
    if (!error && mkdtemp(pattern.data()) != nullptr)
        path_ = pattern;
    else
        ADD_FAILURE() << "cannot make a temporary directory " << pattern << ": "
                      << (error ? error.message() : std::strerror(errno));
}

TempDir::~TempDir() {
    std::error_code error;
    if (!path_.empty()) fs::remove_all(path_, error);
}

std::string TempDir::path(const std::string &name) const { return path_ + "/" + name; }

std::string TempDir::write(const std::string &name, const std::string &text) const {
    std::string file = path(name);
    if (path_.empty()) return file;   // no directory: write nowhere, the test has failed
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

std::vector<std::string> TempDir::names(const std::string &name) const {
    std::vector<std::string> all;
    std::error_code error;
    for (const fs::directory_entry &entry :
         fs::directory_iterator(name.empty() ? path_ : path(name), error))
        all.push_back(entry.path().filename().string());
    // Sorted because directory_iterator yields entries in no defined order.
    std::sort(all.begin(), all.end());
    return all;
}
