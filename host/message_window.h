// The host's message window: texts of the add-in's message files shown with
// their arguments, and string entry.
#pragma once

#include <cstdarg>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "protk.h"
#include "textfiles.h"

namespace host {

class Session;

struct ShownText {
    std::string euc;    // the expanded text as the add-in's bytes
    std::string utf8;   // the same as it is printed (shown_from_euc)
};

class MessageWindow {
public:
    explicit MessageWindow(Session &session) : session_(session) {}

    // The message file at a path, read once and kept; null when it is missing
    // or malformed (then it is read again next time). The first time a path
    // fails, a line in the session's output says so ("host: message file not
    // found: PATH", "host: message file PATH is malformed: line N: what").
    const MessageFile *file(const std::string &path);

    // The text to show for a key (the translated text when there is one) of
    // text_dir/file (file in UTF-8); nullopt when the file or key is missing.
    std::optional<std::string> text(const std::string &text_dir, const std::string &file,
                                    const std::string &key);

    // ProMessageDisplay: expands the key's text with the arguments and shows
    // it. A text must not ask for more arguments, or other kinds, than its
    // caller passes: no host can count a caller's arguments (the file's
    // texts are checked for the conversions they may hold, textfiles.h).
    // PRO_TK_BAD_INPUTS: a null file or key, or no va_list for a text that
    // reads arguments; PRO_TK_E_NOT_FOUND: no such file or key (nothing
    // shown; the first time a file lacks a key, a line in the session's output
    // says so: "host: message file PATH has no key 'KEY'").
    ProError display(const std::string &text_dir, const ProWchar *file, const char *key,
                     va_list *args);

    // ProMessageStringRead: takes the next event. "type TEXT" writes TEXT in
    // UTF-16, cut to at most max characters (a surrogate pair is not split),
    // and a terminator after it: the buffer holds max + 1 units. "enter" answers
    // PRO_TK_MSG_USER_QUIT, "cancel" PRO_TK_USER_ABORT, both leaving the buffer
    // as it is; any other event is an error of the session. A stopping session
    // answers PRO_TK_USER_ABORT at once. PRO_TK_BAD_INPUTS: a null buffer or
    // max below 1.
    ProError string_read(int max, ProWchar *buffer);

    // The texts shown so far, in order, while they are kept (from the start;
    // switching it off empties them).
    const std::vector<ShownText> &shown() const { return shown_; }
    void clear() { shown_.clear(); }
    void keep_shown(bool on) {
        keep_shown_ = on;
        if (!on) shown_ = {};
    }

private:
    Session &session_;
    std::map<std::string, std::unique_ptr<MessageFile>> files_;
    std::vector<ShownText> shown_;
    bool keep_shown_ = true;
    std::set<std::string> reported_;   // files already said to be missing or malformed
    std::set<std::pair<std::string, std::string>> reported_keys_;   // (path, key) said missing
};

}  // namespace host
