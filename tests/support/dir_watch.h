// What is done to the names of one directory while a watch lives (inotify):
// each event as "create NAME", "write NAME", "close NAME", "delete NAME" or
// "rename NAME" (the name a file is renamed to), in the order done.
#pragma once

#include <string>
#include <vector>

class DirWatch {
public:
    // Watches dir; if that fails, the test fails and no event comes.
    explicit DirWatch(const std::string &dir);
    ~DirWatch();
    DirWatch(const DirWatch &) = delete;
    DirWatch &operator=(const DirWatch &) = delete;

    // The events come so far, and not answered before, waiting for none.
    std::vector<std::string> events();
    // Waits at most timeout_ms for an event that starts with prefix ("write
    // .dump-"), reading the events before it; true when it came.
    bool wait_for(const std::string &prefix, int timeout_ms);

private:
    void read_events(int timeout_ms);
    int fd_ = -1;
    std::vector<std::string> events_;
    std::size_t answered_ = 0;
};
