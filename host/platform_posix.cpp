// The stand-in host's platform seam on Linux: dlopen, '/' paths, access(2),
// stat(2), open(2) and rename(2), iconv.
#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "host_platform.h"

namespace host {
namespace platform {
namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr const char *kUtf16 = "UTF-16BE";
#else
constexpr const char *kUtf16 = "UTF-16LE";
#endif

const char *iconv_name(Encoding e) {
    switch (e) {
    case Encoding::utf8: return "UTF-8";
    case Encoding::utf16: return kUtf16;
    case Encoding::euc: return "EUC-JP";
    }
    return "UTF-8";
}

// One iconv conversion descriptor, opened once and closed with the object.
class Converter {
public:
    Converter(Encoding from, Encoding to) : cd_(iconv_open(iconv_name(to), iconv_name(from))) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + iconv_name(from) +
                                     " to " + iconv_name(to));
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool convert(const char *data, std::size_t size, std::string &out) {
        char buffer[16];  // one character in any of the encodings
        char *in = const_cast<char *>(data);
        std::size_t in_left = size;
        char *dst = buffer;
        std::size_t dst_left = sizeof buffer;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        if (iconv(cd_, &in, &in_left, &dst, &dst_left) == static_cast<std::size_t>(-1) ||
            in_left != 0)
            return false;
        out.append(buffer, sizeof buffer - dst_left);
        return true;
    }

private:
    iconv_t cd_;
};

}  // namespace

void *open_library(const std::string &path, std::string *error) {
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library && error) {
        const char *why = dlerror();
        *error = why ? why : "unknown reason";
    }
    return library;
}

void *library_entry(void *library, const char *name) { return dlsym(library, name); }

void close_library(void *library) { dlclose(library); }

const char *const addin_library_name = "libdemo.so";

const char path_separator = '/';

bool is_path_separator(char c) { return c == '/'; }

bool may_write(const std::string &path, bool directory) {
    return access(path.c_str(), directory ? W_OK | X_OK : W_OK) == 0;
}

std::string reason(int error) {
    if (error == 0) return "the system gives no reason";
    // Starting in lower case ("file name too long").
    std::string why = std::strerror(error);
    if (why.size() > 1 && why[0] >= 'A' && why[0] <= 'Z' && why[1] >= 'a' && why[1] <= 'z')
        why[0] = static_cast<char>(why[0] - 'A' + 'a');
    return why;
}

namespace {

bool fail(std::string *why, int error) {
    if (why) *why = reason(error);
    return false;
}

bool same_file(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

FileState file_state(const std::string &path, std::string *why) {
    FileState state;
    if (why) why->clear();
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) fail(why, errno);
        return state;
    }
    state.kind = S_ISREG(st.st_mode)   ? FileKind::regular
                 : S_ISDIR(st.st_mode) ? FileKind::directory
                                       : FileKind::other;
    if (state.kind == FileKind::regular) state.permissions = st.st_mode & 07777;
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat stream;
        if (fstat(fd, &stream) == 0 && same_file(st, stream)) state.standard_stream = true;
    }
    return state;
}

std::string resolve_links(const std::string &path, std::string *why) {
    std::string at = path;
    for (int hops = 0; hops <= 40; hops++) {   // Linux's own bound on a chain
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        // The size lstat gives a link may be 0 (those of /proc): grown as needed.
        std::vector<char> target(256);
        ssize_t size;
        while ((size = readlink(at.c_str(), target.data(), target.size())) ==
               static_cast<ssize_t>(target.size()))
            target.resize(target.size() * 2);
        if (size < 0) {
            fail(why, errno);
            return "";
        }
        std::string next(target.data(), static_cast<std::size_t>(size));
        const std::size_t slash = at.rfind('/');
        if (next.empty() || next[0] == '/' || slash == std::string::npos)
            at = next;
        else
            at = at.substr(0, slash + 1) + next;
    }
    fail(why, ELOOP);
    return "";
}

int create_file(const std::string &path, int permissions, bool *exists, std::string *why) {
    if (exists) *exists = false;
    int fd;
    do {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  permissions < 0 ? 0666 : 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (exists) *exists = errno == EEXIST;
        fail(why, errno);
        return -1;
    }
    // The bits as given, whatever the umask.
    if (permissions >= 0 && fchmod(fd, static_cast<mode_t>(permissions)) != 0) {
        const int error = errno;
        close(fd);
        unlink(path.c_str());
        fail(why, error);
        return -1;
    }
    return fd;
}

int open_to_write(const std::string &path, bool append, std::string *why) {
    int fd;
    do {
        fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | (append ? O_APPEND : 0));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) fail(why, errno);
    return fd;
}

bool write_all(int fd, const std::string &bytes, std::string *why) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return fail(why, errno);
        if (wrote == 0) return fail(why, EIO);
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool close_file(int fd, bool sync, std::string *why) {
    int error = 0;
    if (sync && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    return error == 0 || fail(why, error);
}

bool replace_file(const std::string &from, const std::string &to, std::string *why) {
    return rename(from.c_str(), to.c_str()) == 0 || fail(why, errno);
}

void remove_file(const std::string &path) { unlink(path.c_str()); }

bool convert_char(Encoding from, Encoding to, const char *data, std::size_t size,
                  std::string &out) {
    // One descriptor per direction and thread: iconv descriptors carry state.
    thread_local Converter utf8_euc(Encoding::utf8, Encoding::euc);
    thread_local Converter euc_utf8(Encoding::euc, Encoding::utf8);
    thread_local Converter utf8_utf16(Encoding::utf8, Encoding::utf16);
    thread_local Converter utf16_utf8(Encoding::utf16, Encoding::utf8);
    const struct {
        Encoding from;
        Encoding to;
        Converter *converter;
    } directions[] = {
        {Encoding::utf8,  Encoding::euc,   &utf8_euc},
        {Encoding::euc,   Encoding::utf8,  &euc_utf8},
        {Encoding::utf8,  Encoding::utf16, &utf8_utf16},
        {Encoding::utf16, Encoding::utf8,  &utf16_utf8},
    };
    // iconv writes YEN SIGN and OVERLINE as the ASCII backslash and tilde,
    // and carries the C1 controls as one byte each; the portable code
    // (encoding.cpp) refuses every one-byte EUC-JP character besides ASCII.
    for (const auto &d : directions)
        if (d.from == from && d.to == to) return d.converter->convert(data, size, out);
    return false;
}

void use_binary_standard_streams() {}

}  // namespace platform
}  // namespace host
