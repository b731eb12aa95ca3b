// Writing a file whole (host/whole_file.h): the file named is either as it
// was or the whole new text, nothing is left beside it, links stay links,
// and what is no regular file is written straight.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "temp_dir.h"
#include "textfiles.h"
#include "whole_file.h"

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
        {file + "/new.json", "there is no directory " + file + " to write it in"},
        {dir_.path(std::string(256, 'n')), "file name too long"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(host::cannot_write_whole(c.path), c.why);
        EXPECT_EQ(dir_.names(), (Names{"file"}));
        EXPECT_EQ(host::read_file(file), "kept\n");
    }
}

}  // namespace
