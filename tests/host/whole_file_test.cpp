// Writing a file whole (host/whole_file.h): the file named is either as it
// was or the whole new text, nothing is left beside it (not even when a
// signal ends the process), links stay links, the owner and the bits are
// kept, the rename is flushed, and what is no regular file is written
// straight.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "dir_watch.h"
#include "temp_dir.h"
#include "textfiles.h"
#include "whole_file.h"

namespace {

// What this program's fsync sees while a test looks (below).
struct FlushLog {
    std::string watched;     // a file whose text each directory flush tells
    int raise_at_file = 0;   // a signal raised as a file is flushed, 0 none
    std::vector<std::string> lines;
};
FlushLog *flush_log = nullptr;

std::string open_path(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t size = readlink(link, path, sizeof path);
    return size > 0 ? std::string(path, static_cast<std::size_t>(size)) : "?";
}

}  // namespace

// The host library, linked into this program, calls this fsync in place of
// the C library's: each flush is logged as "file PATH" or "directory PATH
// holding TEXT" (the watched file's text as the directory is flushed).
extern "C" int fsync(int fd) {
    if (flush_log) {
        struct stat st{};
        fstat(fd, &st);
        if (S_ISDIR(st.st_mode)) {
            flush_log->lines.push_back("directory " + open_path(fd) + " holding " +
                                       host::read_file(flush_log->watched).value_or("nothing"));
        } else {
            flush_log->lines.push_back("file " + open_path(fd));
            if (flush_log->raise_at_file) raise(flush_log->raise_at_file);
        }
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

// A text of size bytes, in lines.
std::string text_of(std::size_t size, char letter) {
    std::string text;
    while (text.size() < size) text += std::string(63, letter) + "\n";
    text.resize(size);
    return text;
}

unsigned permissions_of(const std::string &path) {
    struct stat st{};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// Writes text to fd whole; false when it cannot.
bool write_all_to(int fd, const std::string &text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

struct ChildWrite {
    bool exited = false;   // the child ended by itself
    bool written = false;
    std::string why;
};

// write_whole_file in a child process whose files may grow to at most limit
// bytes (RLIMIT_FSIZE, SIGXFSZ ignored, so that a write past it fails with
// EFBIG as a full disk would fail it).
ChildWrite write_with_a_size_limit(const std::string &path, const std::string &text,
                                   rlim_t limit) {
    ChildRun child = run_in_child([&](int fd) {
        signal(SIGXFSZ, SIG_IGN);
        const struct rlimit small = {limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 3;
        std::string why;
        const bool written = host::write_whole_file(path, text, &why);
        if (write(fd, why.data(), why.size()) < 0) return 4;
        return written ? 0 : 1;
    });
    ChildWrite r;
    r.exited = child.exit_code == 0 || child.exit_code == 1;
    r.written = child.exit_code == 0;
    r.why = child.output;
    return r;
}

class WholeFile : public ::testing::Test {
protected:
    TempDir dir_{"whole-file"};
};

TEST_F(WholeFile, a_write_that_fails_part_way_leaves_the_old_file_byte_for_byte_and_nothing_beside_it) {
    const std::string old_text = text_of(1500, 'o');
    const std::string path = dir_.write("m.json", old_text);
    chmod(path.c_str(), 0640);
    ChildWrite r = write_with_a_size_limit(path, text_of(6000, 'n'), 4096);
    ASSERT_TRUE(r.exited) << "the child did not end by itself";
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.why, "file too large");
    EXPECT_EQ(host::read_file(path), old_text);
    EXPECT_EQ(permissions_of(path), 0640u);
    EXPECT_EQ(dir_.names(), (Names{"m.json"}));
}

TEST_F(WholeFile, a_new_file_that_fails_part_way_is_not_left_at_all) {
    ChildWrite r = write_with_a_size_limit(dir_.path("new.json"), text_of(6000, 'n'), 4096);
    ASSERT_TRUE(r.exited);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.why, "file too large");
    EXPECT_EQ(dir_.names(), Names{});
}

TEST_F(WholeFile, the_old_file_is_replaced_whole_keeping_its_permission_bits) {
    const std::string path = dir_.write("m.json", text_of(5000, 'o'));
    chmod(path.c_str(), 0604);
    std::string why;
    ASSERT_TRUE(host::write_whole_file(path, "short\n", &why)) << why;
    EXPECT_EQ(host::read_file(path), "short\n");
    EXPECT_EQ(permissions_of(path), 0604u);
    EXPECT_EQ(dir_.names(), (Names{"m.json"}));

    // A new file has a new file's bits: those the umask leaves of 0666.
    const mode_t umask_bits = umask(022);
    umask(umask_bits);
    ASSERT_TRUE(host::write_whole_file(dir_.path("new.json"), "new\n", &why)) << why;
    EXPECT_EQ(permissions_of(dir_.path("new.json")), 0666u & ~umask_bits);
}

TEST_F(WholeFile, the_temporary_is_the_first_free_name_and_does_not_grow_with_the_target) {
    // A name as long as the file system takes: the temporary beside it is short.
    const std::string name(255, 'n');
    dir_.write(".dump-1.tmp", "someone else's");
    const std::string path = dir_.write(name, "old\n");
    EXPECT_EQ(host::cannot_write_whole(path), "");
    std::string why;
    ASSERT_TRUE(host::write_whole_file(path, "new\n", &why)) << why;
    EXPECT_EQ(host::read_file(path), "new\n");
    EXPECT_EQ(host::read_file(dir_.path(".dump-1.tmp")), "someone else's");
    EXPECT_EQ(dir_.names(), (Names{".dump-1.tmp", name}));
}

TEST_F(WholeFile, through_symbolic_links_the_file_they_end_in_is_replaced_and_the_links_stay) {
    fs::create_directory(dir_.path("sub"));
    const std::string target = dir_.write("sub/target.json", "old\n");
    chmod(target.c_str(), 0640);
    fs::create_symlink("sub/target.json", dir_.path("first"));
    fs::create_symlink("first", dir_.path("second"));
    EXPECT_EQ(host::cannot_write_whole(dir_.path("second")), "");
    std::string why;
    ASSERT_TRUE(host::write_whole_file(dir_.path("second"), "new\n", &why)) << why;
    EXPECT_EQ(host::read_file(target), "new\n");
    EXPECT_EQ(permissions_of(target), 0640u);
    ASSERT_TRUE(fs::is_symlink(dir_.path("second")));
    ASSERT_TRUE(fs::is_symlink(dir_.path("first")));
    EXPECT_EQ(fs::read_symlink(dir_.path("second")), "first");
    EXPECT_EQ(fs::read_symlink(dir_.path("first")), "sub/target.json");
    EXPECT_EQ(dir_.names(), (Names{"first", "second", "sub"}));
    EXPECT_EQ(dir_.names("sub"), (Names{"target.json"}));

    // A link to a file not there yet: the file is made where it points.
    fs::create_symlink("sub/later.json", dir_.path("dangling"));
    EXPECT_EQ(host::cannot_write_whole(dir_.path("dangling")), "");
    EXPECT_EQ(dir_.names("sub"), (Names{"target.json"}));   // the check made nothing
    ASSERT_TRUE(host::write_whole_file(dir_.path("dangling"), "later\n", &why)) << why;
    EXPECT_TRUE(fs::is_symlink(dir_.path("dangling")));
    EXPECT_EQ(host::read_file(dir_.path("sub/later.json")), "later\n");

    // A loop of links is no file.
    fs::create_symlink("loop-b", dir_.path("loop-a"));
    fs::create_symlink("loop-a", dir_.path("loop-b"));
    EXPECT_EQ(host::cannot_write_whole(dir_.path("loop-a")), "too many levels of symbolic links");
    EXPECT_FALSE(host::write_whole_file(dir_.path("loop-a"), "x\n", &why));
    EXPECT_TRUE(fs::is_symlink(dir_.path("loop-a")));
}

TEST_F(WholeFile, a_pipe_is_written_straight_and_never_replaced) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string path = "/dev/fd/" + std::to_string(ends[1]);
    EXPECT_EQ(host::cannot_write_whole(path), "");
    std::string why;
    EXPECT_TRUE(host::write_whole_file(path, "through the pipe\n", &why)) << why;
    close(ends[1]);
    std::string got;
    char buffer[256];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    close(ends[0]);
    EXPECT_EQ(got, "through the pipe\n");
}

TEST_F(WholeFile, a_named_pipe_is_written_straight_and_stays_a_named_pipe) {
    const std::string fifo = dir_.path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader first, so that opening the pipe to write does not wait.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(host::cannot_write_whole(fifo), "");
    std::string why;
    EXPECT_TRUE(host::write_whole_file(fifo, "through the named pipe\n", &why)) << why;
    std::string got;
    char buffer[256];
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    close(reader);
    EXPECT_EQ(got, "through the named pipe\n");
    struct stat st{};
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(dir_.names(), (Names{"fifo"}));
}

TEST_F(WholeFile, the_check_answers_why_and_leaves_nothing_behind) {
    const std::string file = dir_.write("file", "kept\n");
    struct Case {
        std::string path;
        std::string why;
    };
    const Case cases[] = {
        {dir_.path("new.json"), ""},
        {file, ""},
        {"", "the name is empty"},
        {dir_.path(), "is a directory"},
        {dir_.path("none/new.json"), "there is no directory " + dir_.path("none") + " to write it in"},
        {file + "/new.json", file + " is not a directory"},
        {file + "/", file + " is not a directory"},
        {dir_.path("none/"), "there is no directory " + dir_.path("none") + " to write it in"},
        {dir_.path(std::string(256, 'n')), "file name too long"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(host::cannot_write_whole(c.path), c.why);
        EXPECT_EQ(dir_.names(), (Names{"file"}));
        EXPECT_EQ(host::read_file(file), "kept\n");
    }
}

TEST_F(WholeFile, the_check_tries_a_temporary_name_never_the_files_own) {
    // A run that dumps to the same name at the same moment may be making it:
    // the check makes and removes a temporary only, for a new file as for an
    // old one.
    const std::string old_file = dir_.write("old.json", "kept\n");
    for (const std::string &path : {dir_.path("new.json"), old_file}) {
        SCOPED_TRACE(path);
        DirWatch watch(dir_.path());
        EXPECT_EQ(host::cannot_write_whole(path), "");
        EXPECT_EQ(watch.events(), (Names{"create .dump-1.tmp", "close .dump-1.tmp",
                                         "delete .dump-1.tmp"}));
    }
    EXPECT_EQ(dir_.names(), (Names{"old.json"}));
}

TEST_F(WholeFile, the_new_file_and_then_its_directory_are_flushed_to_the_storage) {
    // The rename holds after a power cut only once the directory that names
    // the file is flushed, after it.
    const std::string dir = fs::canonical(dir_.path()).string();
    struct Case {
        const char *what;
        std::string path;
    };
    const Case cases[] = {
        {"an old file", dir_.write("old.json", "old\n")},
        {"a new file", dir_.path("new.json")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FlushLog log;
        log.watched = c.path;
        flush_log = &log;
        std::string why;
        const bool written = host::write_whole_file(c.path, "new\n", &why);
        flush_log = nullptr;
        ASSERT_TRUE(written) << why;
        EXPECT_EQ(log.lines, (Names{"file " + dir + "/.dump-1.tmp", "directory " + dir + " holding new\n"}));
    }
}

// A signal that ends the process while the temporary is there: raised as the
// temporary is flushed (this program's fsync above), or sent by the file
// size limit as the text is written (SIGXFSZ not ignored). The process ends
// by that signal, as a shell sees it, with nothing left beside the file; a
// signal that the program ignores or handles itself is left to it.
TEST_F(WholeFile, a_signal_during_the_write_removes_the_temporary_and_still_ends_the_process) {
    struct Case {
        const char *what;
        int signal;
        void (*action)(int);   // the program's own action for it
        bool size_limit;       // sent by the size limit, not raised at the flush
        int ended_by;          // the signal that ends the child, 0: it exits 0
    };
    const Case cases[] = {
        {"terminate",                        SIGTERM, SIG_DFL,    false, SIGTERM},
        {"interrupt",                        SIGINT,  SIG_DFL,    false, SIGINT},
        {"hang-up",                          SIGHUP,  SIG_DFL,    false, SIGHUP},
        {"quit",                             SIGQUIT, SIG_DFL,    false, SIGQUIT},
        {"the file size limit",              SIGXFSZ, SIG_DFL,    true,  SIGXFSZ},
        {"a hang-up ignored, as by nohup",   SIGHUP,  SIG_IGN,    false, 0},
        {"an interrupt the program handles", SIGINT,  [](int) {}, false, 0},
    };
    const std::string text = text_of(100000, 'n');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir_.write("m.json", "old\n");
        SignalledChild child = signal_child_at(
            [&] {
                const struct rlimit no_core = {0, 0};
                setrlimit(RLIMIT_CORE, &no_core);
                signal(c.signal, c.action);
                FlushLog log;
                if (c.size_limit) {
                    const struct rlimit small = {4096, 4096};
                    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 3;
                } else {
                    log.raise_at_file = c.signal;
                    flush_log = &log;
                }
                std::string why;
                return host::write_whole_file(path, text, &why) ? 0 : 1;
            },
            [] { return false; }, [] { return false; }, 0);
        EXPECT_EQ(child.signal, c.ended_by);
        EXPECT_EQ(child.exit_code, c.ended_by ? -1 : 0);
        EXPECT_EQ(host::read_file(path), c.ended_by ? "old\n" : text);
        EXPECT_EQ(dir_.names(), (Names{"m.json"}));
    }
}

TEST_F(WholeFile, a_signal_sent_while_the_temporary_is_written_leaves_nothing_behind) {
    // The child stopped once it has written to the temporary, sent SIGTERM,
    // and let go on; a text large enough that its flush is not over first.
    const std::string path = dir_.write("m.json", "old\n");
    const std::string text = text_of(std::size_t{32} << 20, 'n');
    DirWatch watch(dir_.path());
    SignalledChild child = signal_child_at(
        [&] {
            std::string why;
            return host::write_whole_file(path, text, &why) ? 0 : 1;
        },
        [&] { return watch.wait_for("write .dump-1.tmp", 60000); },
        [&] { return fs::exists(dir_.path(".dump-1.tmp")); }, SIGTERM);
    ASSERT_TRUE(child.stopped) << "the child ended before it could be stopped";
    EXPECT_TRUE(child.in_place) << "stopped after the temporary was gone";
    EXPECT_EQ(child.signal, SIGTERM);
    const std::string now = host::read_file(path).value_or("");
    EXPECT_TRUE(now == "old\n" || now == text) << "the file is neither the old nor the new text";
    EXPECT_EQ(dir_.names(), (Names{"m.json"}));
}

TEST_F(WholeFile, the_signal_actions_and_mask_are_as_they_were_afterwards) {
    const int signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ};
    struct Seen {
        void (*handlers[5])(int);
        sigset_t mask;
    };
    auto seen = [&] {
        Seen s{};
        for (int i = 0; i < 5; i++) {
            struct sigaction action{};
            sigaction(signals[i], nullptr, &action);
            s.handlers[i] = action.sa_handler;
        }
        sigprocmask(SIG_BLOCK, nullptr, &s.mask);
        return s;
    };
    const Seen before = seen();
    std::string why;
    ASSERT_TRUE(host::write_whole_file(dir_.path("m.json"), "new\n", &why)) << why;
    EXPECT_EQ(host::cannot_write_whole(dir_.path("m.json")), "");
    const Seen after = seen();
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(signals[i]);
        EXPECT_EQ(after.handlers[i], before.handlers[i]);
        EXPECT_EQ(sigismember(&after.mask, signals[i]), sigismember(&before.mask, signals[i]));
    }
}

struct Owned {
    uid_t owner;
    gid_t group;
    unsigned bits;
    bool operator==(const Owned &o) const {
        return owner == o.owner && group == o.group && bits == o.bits;
    }
};

std::ostream &operator<<(std::ostream &out, const Owned &o) {
    return out << o.owner << ":" << o.group << " " << std::oct << o.bits << std::dec;
}

Owned owned(const std::string &path) {
    struct stat st{};
    stat(path.c_str(), &st);
    return {st.st_uid, st.st_gid, static_cast<unsigned>(st.st_mode & 07777)};
}

void set_owned(const std::string &path, const Owned &o) {
    ASSERT_EQ(chown(path.c_str(), o.owner, o.group), 0) << path;
    ASSERT_EQ(chmod(path.c_str(), o.bits), 0) << path;
}

// A directory d made anew in dir, owned as directory says, holding m.json
// ("old\n") owned as file says; the file's path.
std::string owned_file(const TempDir &dir, const Owned &directory, const Owned &file) {
    const std::string d = dir.path("d");
    fs::remove_all(d);
    fs::create_directory(d);
    set_owned(d, directory);
    const std::string path = dir.write("d/m.json", "old\n");
    set_owned(path, file);
    return path;
}

TEST_F(WholeFile, the_new_file_has_the_old_ones_owner_and_group_where_the_user_may_give_them) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give files to other users";
    constexpr gid_t kTeam = 4242;
    struct Case {
        const char *what;
        bool as_root;                 // else as nobody, in the group kTeam
        Owned directory;
        Owned file;
        Owned after;
    };
    const Case cases[] = {
        {"root over another user's file: owner, group and bits kept", true,
         {0, 0, 0755}, {65534, 65534, 0640}, {65534, 65534, 0640}},
        {"root over a set-id file: the change of owner comes before the bits", true,
         {0, 0, 0755}, {65534, kTeam, 06750}, {65534, kTeam, 06750}},
        {"a member of the file's group: the group kept, the owner its own", false,
         {0, kTeam, 0775}, {0, kTeam, 0664}, {65534, kTeam, 0664}},
        {"no member of the file's group: the file its own", false,
         {0, 0, 0777}, {0, 0, 0666}, {65534, 65534, 0666}},
    };
    chmod(dir_.path().c_str(), 0755);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = owned_file(dir_, c.directory, c.file);
        auto write = [&](int fd) {
            std::string why;
            const bool written = host::write_whole_file(path, "new\n", &why);
            if (write_all_to(fd, why) && written) return 0;
            return 1;
        };
        ChildRun child = c.as_root ? run_in_child(write) : run_as_nobody(write, {kTeam});
        if (child.exit_code == kCannotBecomeNobody) GTEST_SKIP() << "cannot run as the user nobody";
        ASSERT_EQ(child.exit_code, 0) << child.output;
        EXPECT_EQ(host::read_file(path), "new\n");
        EXPECT_EQ(owned(path), c.after);
        EXPECT_EQ(dir_.names("d"), (Names{"m.json"}));
    }
}

TEST_F(WholeFile, what_only_the_rename_would_refuse_is_refused_by_the_check_and_the_write_alike) {
    // A sticky directory (as /tmp) lets a file be replaced only by its
    // owner, the directory's owner or root, whatever the file's bits say.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to hand the files to other users";
    struct Case {
        const char *what;
        Owned directory;
        Owned file;
        std::string why;
    };
    const Case cases[] = {
        {"another user's file in a sticky directory", {0, 0, 01777}, {0, 0, 0666},
         "is another user's file in a sticky directory"},
        {"one's own file in a sticky directory", {0, 0, 01777}, {65534, 65534, 0644}, ""},
        {"another user's file in one's own sticky directory", {65534, 65534, 01777}, {0, 0, 0666}, ""},
        {"another user's file in a directory open to all, not sticky", {0, 0, 0777}, {0, 0, 0666}, ""},
    };
    chmod(dir_.path().c_str(), 0755);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = owned_file(dir_, c.directory, c.file);
        ChildRun child = run_as_nobody([&](int fd) {
            const std::string check = host::cannot_write_whole(path);
            std::string why;
            const bool written = host::write_whole_file(path, "new\n", &why);
            return write_all_to(fd, check + "|" + (written ? "written" : why)) ? 0 : 1;
        });
        if (child.exit_code == kCannotBecomeNobody) GTEST_SKIP() << "cannot run as the user nobody";
        EXPECT_EQ(child.output, c.why + "|" + (c.why.empty() ? "written" : c.why));
        EXPECT_EQ(host::read_file(path), c.why.empty() ? "new\n" : "old\n");
        EXPECT_EQ(dir_.names("d"), (Names{"m.json"}));
    }
}

TEST_F(WholeFile, a_file_that_is_a_mount_point_is_refused_by_the_check_and_the_write) {
    // A file bound over another (as containers bind /etc/hosts) in a mount
    // namespace of the child's own, on the same file system.
    const std::string source = dir_.write("source.json", "source\n");
    const std::string path = dir_.write("m.json", "old\n");
    ChildRun child = run_in_child([&](int fd) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(source.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return 77;
        const std::string check = host::cannot_write_whole(path);
        std::string why;
        const bool written = host::write_whole_file(path, "new\n", &why);
        const std::string seen = host::read_file(path).value_or("");
        return write_all_to(fd, check + "|" + (written ? "written" : why) + "|" + seen) ? 0 : 1;
    });
    if (child.exit_code == kCannotBecomeNobody) GTEST_SKIP() << "cannot make a mount namespace";
    EXPECT_EQ(child.output, "is a mount point|is a mount point|source\n");
    EXPECT_EQ(host::read_file(path), "old\n");
    EXPECT_EQ(dir_.names(), (Names{"m.json", "source.json"}));
}

TEST_F(WholeFile, the_plan_follows_the_programs_own_streams) {
    // The file an output stream writes to is written at its end; the file or
    // pipe that the input reads is refused; a device that gives nothing back
    // is written straight.
    const std::string out_file = dir_.write("out.txt", "");
    const std::string in_file = dir_.write("in.txt", "quit\n");
    const std::string other = dir_.write("other.json", "");
    const int out_fd = open(out_file.c_str(), O_WRONLY);
    const int in_fd = open(in_file.c_str(), O_RDONLY);
    const int null_fd = open("/dev/null", O_RDONLY);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string pipe_path = "/dev/fd/" + std::to_string(ends[0]);
    struct Case {
        std::string path;
        host::ProgramStreams streams;
        std::string why;
        host::WholeFileWay way;
    };
    const Case cases[] = {
        {out_file, {in_fd, out_fd, 2}, "", host::WholeFileWay::append},
        {out_file, {in_fd, 1, out_fd}, "", host::WholeFileWay::append},
        {out_file, {in_fd, 1, 2}, "", host::WholeFileWay::replace},
        {other, {in_fd, out_fd, out_fd}, "", host::WholeFileWay::replace},
        {in_file, {in_fd, out_fd, 2}, "is the standard input", host::WholeFileWay::replace},
        {pipe_path, {ends[0], out_fd, 2}, "is the standard input", host::WholeFileWay::replace},
        {"/dev/null", {null_fd, out_fd, 2}, "", host::WholeFileWay::straight},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path + " in " + std::to_string(c.streams.in) + " out " +
                     std::to_string(c.streams.out) + " err " + std::to_string(c.streams.err));
        const host::WholeFilePlan plan = host::plan_whole_file(c.path, c.streams);
        EXPECT_EQ(plan.why, c.why);
        if (c.why.empty()) {
            EXPECT_EQ(static_cast<int>(plan.way), static_cast<int>(c.way));
        }
        EXPECT_EQ(host::cannot_write_whole(c.path, c.streams), c.why);
    }
    // And the write goes the same way: at the end of the output's file.
    ASSERT_EQ(write(out_fd, "printed\n", 8), 8);
    std::string why;
    EXPECT_TRUE(host::write_whole_file(out_file, "dumped\n", &why, {in_fd, out_fd, 2})) << why;
    EXPECT_EQ(host::read_file(out_file), "printed\ndumped\n");
    EXPECT_FALSE(host::write_whole_file(in_file, "dumped\n", &why, {in_fd, out_fd, 2}));
    EXPECT_EQ(why, "is the standard input");
    EXPECT_EQ(host::read_file(in_file), "quit\n");
    for (int fd : {out_fd, in_fd, null_fd, ends[0], ends[1]}) close(fd);
}

}  // namespace
