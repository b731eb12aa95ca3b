/*
 * Shows messages from message files in the session's output and reads typed entries. file caches
 * each parsed file by path in files_, while reported_ and reported_keys_ make each unusable file
 * or missing key print only once. text and display build on that cache. display expands the
 * message with the caller's va_list, keeps the shown text while keep_shown_ is on, and prints it.
 * string_read waits for one event and maps its kind to a status.
 */
#include "message_window.h"

#include <algorithm>

#include "encoding.h"
#include "report.h"
#include "session.h"

namespace host {

const MessageFile *MessageWindow::file(const std::string &path) {
    auto it = files_.find(path);
    // Only files that parsed are cached. A failing file is read again on each call, though
    // reported_ prints its failure only once.
    if (it != files_.end()) return it->second.get();
    // Said once for each path in the session's output, as the host reports
    // a file it cannot use.
    ReadFailure failure;
    std::optional<std::string> bytes = read_file(path, &failure);
    if (!bytes) {
        if (reported_.insert(path).second)
            session_.print(unreadable_text_file("message", path, failure));
        return nullptr;
    }
    std::string why;
    std::optional<MessageFile> parsed = parse_message_file(*bytes, &why);
    if (!parsed) {
        if (reported_.insert(path).second)
            session_.print("host: message file " + escape_bytes(path) + " is malformed: " +
                           shown_input(why));
        return nullptr;
    }
    return files_.emplace(path, std::make_unique<MessageFile>(std::move(*parsed)))
        .first->second.get();
}

std::optional<std::string> MessageWindow::text(const std::string &text_dir,
                                               const std::string &file_name,
                                               const std::string &key) {
    const MessageFile *f = file(text_dir + "/" + file_name);
    const MessageEntry *entry = f ? f->find(key) : nullptr;
    if (!entry) return std::nullopt;
    return entry->shown();
}

ProError MessageWindow::display(const std::string &text_dir, const ProWchar *file_name,
                                const char *key, va_list *args) {
    if (!file_name || !key) return PRO_TK_BAD_INPUTS;
    const std::string file = utf8_from_wide(file_name);
    std::optional<std::string> text = this->text(text_dir, file, key);
    if (!text) {
        // A message that is not shown is said once, as a missing file is.
        const std::string path = text_dir + "/" + file;
        // A missing key is reported only when the file itself loaded. A file that failed was
        // already reported by file.
        if (files_.count(path) && reported_keys_.insert({path, key}).second)
            session_.print("host: message file " + escape_bytes(path) + " has no key '" +
                           shown_input(utf8_from_euc(key)) + "'");
        return PRO_TK_E_NOT_FOUND;
    }
    // A null va_list is accepted only for a message that takes no arguments.
    if (!args && !message_arguments(*text).empty()) return PRO_TK_BAD_INPUTS;

    ShownText shown;
    shown.euc = expand_message(*text, args);
    shown.utf8 = shown_from_euc(shown.euc);
    std::string line = shown.utf8;
    // One trailing newline is stripped from the printed line only. The kept ShownText still has
    // it.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (keep_shown_) shown_.push_back(std::move(shown));
    session_.print("message: " + line);
    return PRO_TK_NO_ERROR;
}

ProError MessageWindow::string_read(int max, ProWchar *buffer) {
    if (!buffer || max < 1) return PRO_TK_BAD_INPUTS;
    const std::string waiting_for = "an entry";
    std::optional<Event> event = session_.wait(waiting_for);
    if (!event) return PRO_TK_USER_ABORT;
    switch (event->kind) {
    case EventKind::type: {
        std::u16string text = utf16_from_utf8(event->text);
        // max counts UTF-16 units, and the terminator goes at buffer[n], so the buffer must hold
        // max + 1 units.
        std::size_t n = std::min(text.size(), std::size_t(max));
        // Never the first half of a surrogate pair without its second.
        if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) n--;
        text.copy(buffer, n);
        buffer[n] = 0;
        return PRO_TK_NO_ERROR;
    }
    // Enter with no typed text gives PRO_TK_MSG_USER_QUIT. Cancel gives PRO_TK_USER_ABORT, as does
    // any other event after misfit reports it.
    case EventKind::enter:
        return PRO_TK_MSG_USER_QUIT;
    case EventKind::cancel:
        return PRO_TK_USER_ABORT;
    default:
        session_.misfit(*event, waiting_for);
        return PRO_TK_USER_ABORT;
    }
}

}  // namespace host
