// The stand-in host's platform seam on Linux: dlopen, '/' paths, access(2),
// stat(2), open(2), rename(2) and fsync(2), sigaction(2), iconv.
#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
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

namespace {

// Whether the file at path is the root of a mount: statx tells, where the
// kernel knows (Linux 5.8 on); false where it does not, the volume then
// compared with its directory's by the caller.
bool mount_root(const std::string &path) {
#ifdef STATX_ATTR_MOUNT_ROOT
    struct statx stx;
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS, &stx) == 0 &&
        (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#else
    (void)path;
#endif
    return false;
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
    state.device = S_ISCHR(st.st_mode);
    state.owner = st.st_uid;
    state.group = st.st_gid;
    state.volume = static_cast<unsigned long long>(st.st_dev);
    state.sticky = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
    state.mount_point = state.kind == FileKind::regular && mount_root(path);
    return state;
}

bool is_file_of(const std::string &path, int fd) {
    struct stat file, open_file;
    return stat(path.c_str(), &file) == 0 && fstat(fd, &open_file) == 0 && same_file(file, open_file);
}

bool acts_as(unsigned owner) {
    const uid_t user = geteuid();
    return user == 0 || user == owner;
}

bool read_link(const std::string &path, std::string *target, std::string *why) {
    target->clear();
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    // The size lstat gives a link may be 0 (those of /proc): grown as needed.
    std::vector<char> text(256);
    ssize_t size;
    while ((size = readlink(path.c_str(), text.data(), text.size())) ==
           static_cast<ssize_t>(text.size()))
        text.resize(text.size() * 2);
    if (size < 0) return fail(why, errno);
    target->assign(text.data(), static_cast<std::size_t>(size));
    return true;
}

int create_file(const std::string &path, const FileState *like, bool *exists, std::string *why) {
    if (exists) *exists = false;
    int fd;
    do {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, like ? 0600 : 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (exists) *exists = errno == EEXIST;
        fail(why, errno);
        return -1;
    }
    if (!like) return fd;
    // The owner and the group first, since a change of owner may clear the
    // set-id bits; then the bits as given, whatever the umask. A user who
    // may not give a file away keeps the group where it may (one of its own
    // groups), and otherwise the new file is its own.
    int error = 0;
    if (fchown(fd, like->owner, like->group) != 0) {
        error = errno;
        if ((error == EPERM || error == EINVAL) &&
            (fchown(fd, static_cast<uid_t>(-1), like->group) == 0 || errno == EPERM ||
             errno == EINVAL))
            error = 0;
    }
    if (error == 0 && fchmod(fd, static_cast<mode_t>(like->permissions)) != 0) error = errno;
    if (error != 0) {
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

bool sync_directory(const std::string &path, std::string *why) {
    int fd;
    do {
        fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return true;   // a directory that may not be read cannot be flushed
    int error = 0;
    if (fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) error = errno;
    close(fd);
    return error == 0 || fail(why, error);
}

void remove_file(const std::string &path) { unlink(path.c_str()); }

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ};
constexpr std::size_t kSignals = std::size(kEndingSignals);

// The file a signal removes, "" for none; changed only while the signals
// are held back, so that the handler never sees it half written. A path as
// long as PATH_MAX or longer names no file that open(2) made.
char removed_on_signal[PATH_MAX];

sigset_t ending_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int number : kEndingSignals) sigaddset(&set, number);
    return set;
}

// Removes the file, then ends the process by the same signal with its
// default action (async-signal-safe calls only).
void remove_then_end(int number) {
    if (removed_on_signal[0] != '\0') unlink(removed_on_signal);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    raise(number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

}  // namespace

struct SignalCleanup::Saved {
    sigset_t mask;                          // as it was
    sigset_t held;                          // the same with the ending signals
    struct sigaction actions[kSignals];     // as they were
    bool handled[kSignals] = {};
};

SignalCleanup::SignalCleanup() : saved_(std::make_unique<Saved>()) {
    const sigset_t ending = ending_signals();
    sigprocmask(SIG_BLOCK, &ending, &saved_->mask);
    sigprocmask(SIG_BLOCK, nullptr, &saved_->held);
    removed_on_signal[0] = '\0';
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = remove_then_end;
    action.sa_mask = ending;
    for (std::size_t i = 0; i < kSignals; i++) {
        // A signal ignored (as nohup ignores SIGHUP) or handled by the
        // program itself is left as it is.
        if (sigaction(kEndingSignals[i], nullptr, &saved_->actions[i]) != 0) continue;
        if ((saved_->actions[i].sa_flags & SA_SIGINFO) || saved_->actions[i].sa_handler != SIG_DFL)
            continue;
        saved_->handled[i] = sigaction(kEndingSignals[i], &action, nullptr) == 0;
    }
}

SignalCleanup::~SignalCleanup() {
    sigprocmask(SIG_SETMASK, &saved_->held, nullptr);
    removed_on_signal[0] = '\0';
    for (std::size_t i = 0; i < kSignals; i++)
        if (saved_->handled[i]) sigaction(kEndingSignals[i], &saved_->actions[i], nullptr);
    sigprocmask(SIG_SETMASK, &saved_->mask, nullptr);
}

void SignalCleanup::remove_on_signal(const std::string &path) {
    sigset_t mask;
    sigprocmask(SIG_SETMASK, &saved_->held, &mask);
    if (path.size() < sizeof removed_on_signal)
        std::memcpy(removed_on_signal, path.c_str(), path.size() + 1);
    else
        removed_on_signal[0] = '\0';
    sigprocmask(SIG_SETMASK, &mask, nullptr);
}

void SignalCleanup::hold(bool held) {
    sigprocmask(SIG_SETMASK, held ? &saved_->held : &saved_->mask, nullptr);
}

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
