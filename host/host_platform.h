// What the stand-in host does differently on each platform: loading a
// library, its paths, converting one character between encodings, and its
// standard streams. One small file per platform implements it
// (platform_posix.cpp, platform_windows.cpp); the build compiles the one of
// its target.
#pragma once

#include <cstddef>
#include <string>

namespace host {
namespace platform {

// ---- libraries ----

// Opens a library; null and *error (why, in one line) when it cannot.
void *open_library(const std::string &path, std::string *error);
// The address of an exported entry, or null.
void *library_entry(void *library, const char *name);
void close_library(void *library);

// The add-in library's file name ("libdemo.so", "demo.dll").
extern const char *const addin_library_name;

// ---- paths ----

extern const char path_separator;
// '/' everywhere; '\' as well on Windows.
bool is_path_separator(char c);

// Whether this process may write the existing file at path, or (directory)
// make files in the existing directory at path.
bool may_write(const std::string &path, bool directory);

// ---- text ----

enum class Encoding { utf8, utf16, euc };

// Converts one whole character of from (size bytes: its sequence, or one or
// two UTF-16 units in host byte order) and appends it in to; false, with
// nothing appended, when it is no character or to cannot hold it.
bool convert_char(Encoding from, Encoding to, const char *data, std::size_t size,
                  std::string &out);

// ---- standard streams ----

// Makes the standard output and error write their bytes as given (no line
// end translation).
void use_binary_standard_streams();

}  // namespace platform
}  // namespace host
