// The stand-in host's platform seam on Windows: LoadLibraryW, '\' paths,
// files through the C runtime's _wopen and MoveFileExW, and the system's
// conversions (UTF-8 and code page 20932, EUC-JP) through UTF-16;
// the toolkit's cp20932.h mends the code page where it differs from EUC-JP.
#include <windows.h>
#include <winioctl.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "../toolkit/cp20932.h"
#include "encoding.h"
#include "host_platform.h"

namespace host {
namespace platform {
namespace {

std::string last_error_text() {
    const DWORD code = GetLastError();
    char *text = nullptr;
    const DWORD size = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string why = size && text ? std::string(text, size) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == ' '))
        why.pop_back();
    return why;
}

}  // namespace

void *open_library(const std::string &path, std::string *error) {
    const std::u16string wide = utf16_from_utf8(path);
    HMODULE library = LoadLibraryW(reinterpret_cast<LPCWSTR>(wide.c_str()));
    if (!library && error) *error = last_error_text();
    return reinterpret_cast<void *>(library);
}

void *library_entry(void *library, const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void close_library(void *library) { FreeLibrary(static_cast<HMODULE>(library)); }

const char *const addin_library_name = "demo.dll";

const char path_separator = '\\';

bool is_path_separator(char c) { return c == '\\' || c == '/'; }

bool may_write(const std::string &path, bool) {
    // A file or directory that is not read-only (Windows keeps no execute
    // right on directories).
    const std::u16string wide = utf16_from_utf8(path);
    return _waccess(reinterpret_cast<const wchar_t *>(wide.c_str()), 2) == 0;
}

namespace {

const wchar_t *wide_path(const std::u16string &wide) {
    return reinterpret_cast<const wchar_t *>(wide.c_str());
}

// A reason in lower case, without the system's full stop.
std::string lower_reason(std::string why) {
    while (!why.empty() && why.back() == '.') why.pop_back();
    if (why.size() > 1 && why[0] >= 'A' && why[0] <= 'Z' && why[1] >= 'a' && why[1] <= 'z')
        why[0] = static_cast<char>(why[0] - 'A' + 'a');
    return why;
}

bool fail_errno(std::string *why, int error) {
    if (why) *why = reason(error);
    return false;
}

bool fail_last_error(std::string *why) {
    if (why) *why = lower_reason(last_error_text());
    return false;
}

// \\.\NAME (or //./NAME): a device or a named pipe, which is looked at
// only by opening it to read or write (opening a pipe takes its instance).
bool device_path(const std::string &path) {
    return path.size() > 4 && is_path_separator(path[0]) && is_path_separator(path[1]) &&
           path[2] == '.' && is_path_separator(path[3]);
}

// What tells a file apart, from a handle opened with any access (a standard
// stream's may have no right to read attributes, which GetFileInformation-
// ByHandle needs): its volume, its id and its size.
struct FileIdentity {
    FILE_ID_INFO id{};
    LARGE_INTEGER size{};
};

bool identity_of(HANDLE handle, FileIdentity *identity) {
    FILE_STANDARD_INFO standard;
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandleEx(handle, FileIdInfo, &identity->id, sizeof identity->id) ||
        !GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard))
        return false;
    identity->size = standard.EndOfFile;
    return true;
}

// Whether the standard stream's handle is the file's. Wine gives no volume
// (0) for a handle that came from the Unix side: there the id and the size
// must do.
bool same_file(const FileIdentity &file, const FileIdentity &stream) {
    return std::memcmp(&file.id.FileId, &stream.id.FileId, sizeof file.id.FileId) == 0 &&
           file.size.QuadPart == stream.size.QuadPart &&
           (file.id.VolumeSerialNumber == stream.id.VolumeSerialNumber ||
            stream.id.VolumeSerialNumber == 0);
}

}  // namespace

std::string reason(int error) {
    if (error == 0) return "the system gives no reason";
    return lower_reason(std::strerror(error));
}

FileState file_state(const std::string &path, std::string *why) {
    FileState state;
    if (why) why->clear();
    if (device_path(path)) {
        state.kind = FileKind::other;
        return state;
    }
    const std::u16string wide = utf16_from_utf8(path);
    const DWORD attributes = GetFileAttributesW(wide_path(wide));
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        state.kind = FileKind::directory;
        return state;
    }
    // A file, or a device such as NUL or CON: what its handle is tells.
    HANDLE handle = CreateFileW(wide_path(wide), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const bool not_found = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                               error == ERROR_DIRECTORY;
        // A symbolic link whose file is missing is missing, as the file is.
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            !(not_found && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
            state.kind = FileKind::regular;   // there, though it cannot be opened now
        } else if (!not_found) {
            SetLastError(error);
            fail_last_error(why);
        }
        return state;
    }
    const DWORD type = GetFileType(handle);
    state.kind = type == FILE_TYPE_DISK ? FileKind::regular : FileKind::other;
    state.device = type == FILE_TYPE_CHAR;
    CloseHandle(handle);
    return state;
}

bool is_file_of(const std::string &path, int fd) {
    if (device_path(path)) return false;
    const std::u16string wide = utf16_from_utf8(path);
    HANDLE handle = CreateFileW(wide_path(wide), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    FileIdentity file, stream;
    const bool same = identity_of(handle, &file) &&
                      identity_of(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &stream) &&
                      same_file(file, stream);
    CloseHandle(handle);
    return same;
}

bool acts_as(unsigned) { return true; }

namespace {

// The head of a reparse point's data as FSCTL_GET_REPARSE_POINT gives it for
// a symbolic link (the layout of the system's REPARSE_DATA_BUFFER, which
// only the driver kit's headers declare), its names following in UTF-16.
struct SymbolicLinkData {
    ULONG tag;
    USHORT data_size;
    USHORT reserved;
    USHORT substitute_offset;
    USHORT substitute_size;
    USHORT print_offset;
    USHORT print_size;
    ULONG flags;   // 1: relative to the link's directory
};

}  // namespace

bool read_link(const std::string &path, std::string *target, std::string *why) {
    // Only a symbolic link is read: a reparse point of another kind (a
    // junction, a file kept elsewhere) is taken as the file it stands for.
    target->clear();
    if (device_path(path)) return true;
    const std::u16string wide = utf16_from_utf8(path);
    const DWORD attributes = GetFileAttributesW(wide_path(wide));
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return true;
    HANDLE handle = CreateFileW(wide_path(wide), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return fail_last_error(why);
    std::vector<char> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD size = 0;
    const BOOL read = DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                                      static_cast<DWORD>(data.size()), &size, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(handle);
    if (!read) {
        SetLastError(error);
        return fail_last_error(why);
    }
    SymbolicLinkData head;
    if (size < sizeof head) return true;
    std::memcpy(&head, data.data(), sizeof head);
    if (head.tag != IO_REPARSE_TAG_SYMLINK) return true;
    // The name shown to people ("C:\dir\file", "sub\file"), else the
    // system's own ("\??\C:\dir\file").
    const bool printed = head.print_size > 0;
    const std::size_t offset = sizeof head + (printed ? head.print_offset : head.substitute_offset);
    const std::size_t bytes = printed ? head.print_size : head.substitute_size;
    if (offset + bytes > size || bytes % 2 != 0) return fail_errno(why, EINVAL);
    std::u16string name(bytes / 2, u'\0');
    std::memcpy(&name[0], data.data() + offset, bytes);
    if (!printed && name.compare(0, 4, u"\\??\\") == 0) name = name.substr(4);
    if (name.compare(0, 4, u"UNC\\") == 0 && !printed) name = u"\\" + name.substr(3);
    *target = utf8_from_utf16(name);
    if (target->empty()) return fail_errno(why, EINVAL);
    return true;
}

int create_file(const std::string &path, const FileState *, bool *exists, std::string *why) {
    // Windows keeps no permission bits or owner here: the new file is as any
    // new file.
    if (exists) *exists = false;
    const std::u16string wide = utf16_from_utf8(path);
    const int fd = _wopen(wide_path(wide), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        if (exists) *exists = errno == EEXIST;
        fail_errno(why, errno);
    }
    return fd;
}

int open_to_write(const std::string &path, bool append, std::string *why) {
    const std::u16string wide = utf16_from_utf8(path);
    const int fd = _wopen(wide_path(wide),
                          _O_WRONLY | _O_BINARY | _O_NOINHERIT | (append ? _O_APPEND : 0));
    if (fd < 0) fail_errno(why, errno);
    return fd;
}

bool write_all(int fd, const std::string &bytes, std::string *why) {
    for (std::size_t done = 0; done < bytes.size();) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        const int wrote = _write(fd, bytes.data() + done, static_cast<unsigned>(chunk));
        if (wrote < 0) return fail_errno(why, errno);
        if (wrote == 0) return fail_errno(why, EIO);
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool close_file(int fd, bool sync, std::string *why) {
    int error = 0;
    if (sync && _commit(fd) != 0) error = errno;
    if (_close(fd) != 0 && error == 0) error = errno;
    return error == 0 || fail_errno(why, error);
}

bool replace_file(const std::string &from, const std::string &to, std::string *why) {
    const std::u16string wide_from = utf16_from_utf8(from);
    const std::u16string wide_to = utf16_from_utf8(to);
    return MoveFileExW(wide_path(wide_from), wide_path(wide_to),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
           fail_last_error(why);
}

bool sync_directory(const std::string &, std::string *) { return true; }   // written through

void remove_file(const std::string &path) {
    const std::u16string wide = utf16_from_utf8(path);
    _wunlink(wide_path(wide));
}

// Windows ends a program on Ctrl+C from a thread of its own: nothing here
// removes a temporary then.
struct SignalCleanup::Saved {};

SignalCleanup::SignalCleanup() : saved_(std::make_unique<Saved>()) {}
SignalCleanup::~SignalCleanup() = default;
void SignalCleanup::remove_on_signal(const std::string &) {}
void SignalCleanup::hold(bool) {}

namespace {

// One EUC-JP character to UTF-16; the count of units, 0 for none.
int units_from_euc(const char *p, std::size_t size, WCHAR *units) {
    char16_t wide[2];
    const std::size_t count = cp20932::wide_from_euc_char(p, size, wide);
    std::memcpy(units, wide, count * sizeof wide[0]);
    return static_cast<int>(count);
}

// One character in UTF-16 to EUC-JP; false when EUC-JP lacks it.
bool euc_from_units(const WCHAR *units, int count, std::string &out) {
    char bytes[3];
    const std::size_t written = cp20932::euc_from_wide_char(
        reinterpret_cast<const char16_t *>(units), static_cast<std::size_t>(count), bytes);
    out.append(bytes, written);
    return written > 0;
}

}  // namespace

bool convert_char(Encoding from, Encoding to, const char *data, std::size_t size,
                  std::string &out) {
    WCHAR units[4];
    int count = 0;
    if (from == Encoding::utf16) {
        if (size % 2 != 0 || size > sizeof units) return false;
        std::memcpy(units, data, size);
        count = static_cast<int>(size / 2);
    } else if (from == Encoding::euc) {
        count = units_from_euc(data, size, units);
    } else {
        count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, data, static_cast<int>(size),
                                    units, 4);
    }
    if (count <= 0) return false;
    switch (to) {
    case Encoding::utf16:
        out.append(reinterpret_cast<const char *>(units), count * sizeof(WCHAR));
        return true;
    case Encoding::euc:
        return euc_from_units(units, count, out);
    case Encoding::utf8: {
        char bytes[8];
        const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, units, count,
                                                bytes, sizeof bytes, nullptr, nullptr);
        if (written <= 0) return false;
        out.append(bytes, written);
        return true;
    }
    }
    return false;
}

void use_binary_standard_streams() {
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace platform
}  // namespace host
