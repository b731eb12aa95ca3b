// What the stand-in host does differently on each platform: loading a
// library, its paths and files, converting one character between encodings,
// and its standard streams. One small file per platform implements it
// (platform_posix.cpp, platform_windows.cpp); the build compiles the one of
// its target.
#pragma once

#include <cstddef>
#include <memory>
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
    unsigned permissions = 0;    // a regular file's permission bits (0 on Windows)
    bool device = false;         // other: a character device (a terminal, /dev/null), no pipe
    unsigned owner = 0;          // the ids of the user and the group it belongs to (0 on Windows)
    unsigned group = 0;
    unsigned long long volume = 0;   // the file system it lies on (0 on Windows)
    bool sticky = false;         // a directory in which only a file's owner may replace it
    // A regular file that is the root of a mount, as far as the system tells
    // (where it does not, a volume other than its directory's tells).
    bool mount_point = false;
};

// What is at path, its symbolic links followed. Missing with *why empty when
// nothing is there (or a directory on the way is missing or is no
// directory); missing with *why set when the path cannot be looked at (a
// name too long, a loop of links).
FileState file_state(const std::string &path, std::string *why);

// Whether path names the very file that descriptor fd is open on (a file, or
// on POSIX a pipe or a device too).
bool is_file_of(const std::string &path, int fd);

// Whether this process may act as the owner of what the user owner owns: it
// is that user, or root (POSIX; always on Windows).
bool acts_as(unsigned owner);

// Reads the symbolic link at path: true and *target as the link holds it
// (relative to the link's directory, or absolute); true and *target empty
// when path names no link (or nothing); false and *why when the link cannot
// be read.
bool read_link(const std::string &path, std::string *target, std::string *why);

// The descriptors below are the C runtime's (open(2), _wopen).
// Makes the file at path, which must not be there yet, and opens it to write
// (O_CREAT | O_EXCL). like: an existing file whose owner and group (where
// this process may give them) and then permission bits the new one takes;
// null: a new file's default bits. The descriptor, or -1 with *why, and
// *exists true when something was there.
int create_file(const std::string &path, const FileState *like, bool *exists, std::string *why);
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
// Flushes to the storage which names the directory at path holds, so that a
// file just renamed in it stays renamed after a power cut (POSIX; on Windows
// replace_file writes through). A directory that cannot be opened, or a file
// system that keeps no such flush, is let be; false and *why when the flush
// fails.
bool sync_directory(const std::string &path, std::string *why);
// Removes the file at path, if it can.
void remove_file(const std::string &path);

// ---- signals ----

// While one lives: a signal that would end the process (hang-up, interrupt,
// quit, terminate, the file size limit exceeded; each whose action is the
// default one) first removes the file given to remove_on_signal, then ends
// the process as the signal asks, so that its exit status still tells which.
// Such signals are held back from the start, and whenever hold(true) says so,
// so that none falls between making a file and naming it here, or between
// renaming it and forgetting it. At the end the actions and the mask are put
// back, and a signal held back comes through. One at a time, from the thread
// that writes; on Windows it does nothing.
class SignalCleanup {
public:
    SignalCleanup();
    ~SignalCleanup();
    SignalCleanup(const SignalCleanup &) = delete;
    SignalCleanup &operator=(const SignalCleanup &) = delete;

    // The file a signal removes; "" for none.
    void remove_on_signal(const std::string &path);
    // Holds signals back (true) or lets them come (false).
    void hold(bool held);

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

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
