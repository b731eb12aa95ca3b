// Writing a file whole: the file named is afterwards either as it was, byte
// for byte, or the whole new text, never a part of it. The new text is
// written to a temporary file beside the one it replaces (.dump-N.tmp, N the
// first number free), flushed to the storage, then renamed into its place,
// and the directory is flushed too, so that the new file stays after a power
// cut; the temporary is removed whenever anything fails, and when a signal
// ends the process while it is there (hang-up, interrupt, quit, terminate,
// the file size limit), which then still ends as the signal asks. Through a
// symbolic link, the file that the chain of links ends in is the one
// replaced, and the links stay links.
//
// A replaced file keeps its permission bits, and its owner and group where
// the user may give them (root gives both; another user keeps the group when
// it is one of the user's own). It does not keep what the new file cannot
// take over from the old one: another hard link to it goes on naming the old
// contents, and ACLs and extended attributes are not copied (the new file
// has its directory's defaults).
//
// What is not a regular file (a pipe, a device) is written straight and never
// replaced, and so is the very file that one of the program's output streams
// writes to, at its end, after what was printed there. Refused, before
// anything is written: the file or pipe the program reads its standard input
// from, another user's file in a sticky directory (such as /tmp, where only
// its owner may replace it), and a file that is a mount point.
#pragma once

#include <string>

namespace host {

// The descriptors of the program's standard streams: the input it reads and
// the two it prints to.
struct ProgramStreams {
    int in = 0;
    int out = 1;
    int err = 2;
};

enum class WholeFileWay {
    straight,   // opened and written from its start (a pipe, a device)
    append,     // the file an output stream writes to: written at its end
    replace,    // a temporary beside it, renamed into its place
};

// How path is written, decided once for the check before and for the write:
// why it cannot be (a phrase after "PATH: ", "" when it can: "is a directory",
// "DIR is not a directory", "there is no directory DIR to write it in",
// "cannot be written", "its directory cannot be written", "is the standard
// input", "is another user's file in a sticky directory", "is a mount point",
// "the name is empty", or the system's reason, "file name too long"), the
// way, and the file written: path, its links followed for a replacement.
struct WholeFilePlan {
    std::string why;
    WholeFileWay way = WholeFileWay::replace;
    std::string target;
    std::string directory;   // replace: the target's directory, "." for the current one
    bool exists = false;     // replace: the old file is there
};

WholeFilePlan plan_whole_file(const std::string &path, const ProgramStreams &streams);

// Why write_whole_file could not write to path, or "" when it can: the plan,
// and for a replacement a temporary made beside it and removed at once (never
// the file's own name), leaving nothing behind.
std::string cannot_write_whole(const std::string &path, const ProgramStreams &streams = {});

// Writes text to path as told above; false and *why (a phrase as above, or
// the system's reason, "file too large") when it cannot.
bool write_whole_file(const std::string &path, const std::string &text, std::string *why,
                      const ProgramStreams &streams = {});

}  // namespace host
