// What the stand-in host does differently on each platform: loading a
// library, its paths and files, converting one character between encodings,
// and its standard streams. One small file per platform implements it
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

// ---- files ----
// Paths are UTF-8; a reason (*why) is one line in lower case, the system's
// ("file name too long", "permission denied").

// The system's reason for an error number of the C runtime (errno), as the
// functions below say it; for 0, that the system gave none.
std::string reason(int error);

enum class FileKind { missing, regular, directory, other };

struct FileState {
    // other: anything that is neither a regular file nor a directory (a pipe,
    // a named pipe, a terminal, a device), which can be read only once and
    // is written straight, never replaced.
    FileKind kind = FileKind::missing;
    unsigned permissions = 0;       // a regular file's permission bits (0 on Windows)
    bool standard_stream = false;   // the very file this process's standard output or error writes to
};

// What is at path, its symbolic links followed. Missing with *why empty when
// nothing is there (or a directory on the way is missing or is no
// directory); missing with *why set when the path cannot be looked at (a
// name too long, a loop of links).
FileState file_state(const std::string &path, std::string *why);

// The path of the file that the chain of symbolic links at path ends in (a
// link's relative target taken from the link's directory), path itself when
// it names no link; the file need not exist. "" and *why when the chain
// cannot be followed.
std::string resolve_links(const std::string &path, std::string *why);

// The descriptors below are the C runtime's (open(2), _wopen).
// Makes the file at path, which must not be there yet, and opens it to write
// (O_CREAT | O_EXCL); permissions: its bits (-1: a new file's default). The
// descriptor, or -1 with *why, and *exists true when something was there.
int create_file(const std::string &path, int permissions, bool *exists, std::string *why);
// Opens what is at path to write, creating and truncating nothing; append:
// every write at its end.
int open_to_write(const std::string &path, bool append, std::string *why);
// Writes all the bytes; false and *why when the system takes no more.
bool write_all(int fd, const std::string &bytes, std::string *why);
// Closes fd, first flushing it to the storage when sync; false and *why when
// either fails (it is closed all the same).
bool close_file(int fd, bool sync, std::string *why);
// Puts the file at from in the place of the file at to, replacing it whole in
// one step (rename(2), MoveFileExW); both in the same directory.
bool replace_file(const std::string &from, const std::string &to, std::string *why);
// Removes the file at path, if it can.
void remove_file(const std::string &path);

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
