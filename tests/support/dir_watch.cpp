/*
 * Turns inotify events for one directory into text lines in a growing list. answered_ counts the
 * lines already handed out, and both events() and wait_for() move it forward, so each line reaches
 * a caller once through one of them. read_events waits up to its timeout for the descriptor to
 * become readable, then drains it. A watch that failed to start has fd_ of -1, and every read then
 * returns nothing.
 */
#include "dir_watch.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

struct EventName {
    std::uint32_t mask;
    const char *what;
};

// One event can carry several bits; each matching bit adds its own line, in the order of this
// table.
constexpr EventName kEventNames[] = {
    {IN_CREATE,      "create"},
    {IN_MODIFY,      "write"},
    {IN_CLOSE_WRITE, "close"},
    {IN_DELETE,      "delete"},
    {IN_MOVED_TO,    "rename"},
};

}  // namespace

DirWatch::DirWatch(const std::string &dir) {
    // IN_NONBLOCK makes the read loop end, once the queue is drained, instead of blocking.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0 &&
        inotify_add_watch(fd_, dir.c_str(),
                          IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_TO) >= 0)
        return;
    // errno comes from whichever of the two calls failed.
    ADD_FAILURE() << "cannot watch " << dir << ": " << std::strerror(errno);
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

DirWatch::~DirWatch() {
    if (fd_ >= 0) close(fd_);
}

void DirWatch::read_events(int timeout_ms) {
    if (fd_ < 0) return;
    struct pollfd ready = {fd_, POLLIN, 0};
    // On a timeout or a poll error nothing is read; a timeout of 0 only checks what is already
    // queued.
    if (poll(&ready, 1, timeout_ms) <= 0) return;
    // The buffer is aligned so that the records in it can be read as inotify_event.
    alignas(struct inotify_event) char buffer[8192];
    for (ssize_t size; (size = read(fd_, buffer, sizeof buffer)) > 0;) {
        for (char *at = buffer; at < buffer + size;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(at);
            for (const EventName &e : kEventNames)
                if (event->mask & e.mask)
                    events_.push_back(std::string(e.what) + " " + (event->len ? event->name : ""));
            // The next record starts after the fixed header plus len bytes of NUL-padded name.
            at += sizeof *event + event->len;
        }
    }
}

std::vector<std::string> DirWatch::events() {
    read_events(0);
    std::vector<std::string> fresh(events_.begin() + static_cast<std::ptrdiff_t>(answered_),
                                   events_.end());
    answered_ = events_.size();
    return fresh;
}

bool DirWatch::wait_for(const std::string &prefix, int timeout_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // Lines that do not match the prefix are skipped as answered, so a later events() call
        // does not return them.
        for (; answered_ < events_.size(); answered_++)
            if (events_[answered_].rfind(prefix, 0) == 0) {
                answered_++;
                return true;
            }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        // With a timeout_ms of 0, only the lines already read are searched; no new read is made.
        if (left.count() <= 0) return false;
        read_events(static_cast<int>(left.count()));
    }
}
