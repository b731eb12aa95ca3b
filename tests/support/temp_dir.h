// A fresh directory under the system's temporary directory for the files of
// one test, removed with everything in it at the end.
#pragma once

#include <string>
#include <vector>

class TempDir {
public:
    // Makes PREFIX-XXXXXX under the temporary directory. If that fails, the
    // test fails and path() is empty.
    explicit TempDir(const std::string &prefix);
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    // The path of NAME (which may hold slashes) inside the directory.
    std::string path(const std::string &name) const;
    // Writes TEXT byte for byte to NAME in the directory and answers its path.
    std::string write(const std::string &name, const std::string &text) const;
    // The names in the directory, or in its subdirectory NAME, sorted
    // (hidden ones too).
    std::vector<std::string> names(const std::string &name = "") const;

private:
    std::string path_;
};
