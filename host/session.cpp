/*
 * Reads user events and holds the state of a host session. parse_script_line matches each line
 * against the kEvents table and yields an Event, nothing, or a "FILE:LINE: what" error.
 * check_lines applies it over a stream, refusing any event after "quit", for both parse_script and
 * check_script. EventSource hands out queued events first, then lines read lazily from a stream,
 * and tracks where the events end for error lines. Session echoes each event it takes, turns an
 * end, a bad line or "quit" into stopping, and keeps only the first error.
 */
#include "session.h"

#include <cctype>
#include <sstream>
#include <stdexcept>

#include "report.h"

namespace host {

namespace {

// What follows an event's keyword.
enum class Argument {
    none,   // nothing
    name,   // a name, button or path: the rest of the line, trimmed, not empty
    // "type  a" (two spaces) gives " a": only the one separating character is skipped.
    text,   // the rest of the line after one space, exactly, possibly empty
};

struct EventSyntax {
    const char *keyword;
    EventKind kind;
    Argument argument;
    const char *what;   // what the argument is, for errors
};

// Searched in order. Keywords match with case, so "Press" is unknown.
constexpr EventSyntax kEvents[] = {
    // keyword   kind                  argument         argument is
    {"press",    EventKind::press,     Argument::name,  "a push button name"},
    {"pick",     EventKind::pick,      Argument::name,  "a button name"},
    {"select",   EventKind::select,    Argument::name,  "a component path"},
    {"type",     EventKind::type,      Argument::text,  "a text"},
    {"enter",    EventKind::enter,     Argument::none,  ""},
    {"cancel",   EventKind::cancel,    Argument::none,  ""},
    {"quit",     EventKind::quit,      Argument::none,  ""},
};

// Only these two separate the keyword. trim uses isspace, which also drops \v, \f, \r and \n
// around an argument.
bool space(char c) { return c == ' ' || c == '\t'; }

// "FILE:LINE" as an error line starts with it.
std::string place(const std::string &file, int line) {
    // The name is escaped and cut as shown_file does it.
    return shown_file(file) + ":" + std::to_string(line);
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string Event::where() const { return place(file, line); }

const char *event_keyword(EventKind kind) {
    for (const EventSyntax &e : kEvents)
        if (e.kind == kind) return e.keyword;
    return "?";
}

ScriptLine parse_script_line(std::string_view line, const std::string &file, int number) {
    // Dropped first, so a CRLF line passes the blank, keyword and argument checks like an LF line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Editors on some systems start a UTF-8 file with a byte-order mark; it
    // is no part of the first event.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (number == 1 && line.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        line.remove_prefix(kByteOrderMark.size());
    std::size_t start = 0;
    while (start < line.size() && space(line[start])) start++;
    // Only a '#' in the first non-space position makes a comment: "press #x" presses "#x".
    if (start == line.size() || line[start] == '#') return {};

    std::string where = place(file, number) + ": ";
    std::size_t end = start;
    while (end < line.size() && !space(line[end])) end++;
    std::string_view keyword = line.substr(start, end - start);
    // When end < size, line[end] is a space or tab, and rest starts just past it.
    std::string_view rest = end < line.size() ? line.substr(end + 1) : std::string_view();

    for (const EventSyntax &syntax : kEvents) {
        if (keyword != syntax.keyword) continue;
        Event event{syntax.kind, "", file, number};
        switch (syntax.argument) {
        case Argument::none:
            // Trailing spaces after "enter" are allowed, but any other text is an error.
            if (!trim(rest).empty())
                return {std::nullopt, where + "'" + syntax.keyword + "' takes nothing after it"};
            break;
        case Argument::name:
            if (trim(rest).empty())
                return {std::nullopt, where + "'" + syntax.keyword + "' needs " + syntax.what};
            event.text = std::string(trim(rest));
            break;
        case Argument::text:
            // An entry ends at its first NUL: no host could take the rest.
            if (rest.find('\0') != std::string_view::npos)
                return {std::nullopt, where + "'" + syntax.keyword +
                                          "' holds a NUL byte, which no entry can hold"};
            event.text = std::string(rest);
            break;
        }
        return {std::move(event), ""};
    }
    // The keyword comes from the user, so it is escaped and cut before it is quoted.
    return {std::nullopt, where + "unknown event '" + shown_input(keyword) + "'"};
}

std::string after_quit(const Event &event) {
    return event.where() + ": '" + event_keyword(event.kind) + "' comes after quit";
}

namespace {

// Parses the lines of a script one by one; on the first bad line answers
// false with its error. Each event is handed to take.
template <class Take>
bool check_lines(std::istream &in, const std::string &file, int *lines, std::string *error,
                 Take take) {
    bool quit = false;
    std::string line;
    // Counts every line, blank ones included. The final count is what EventSource::add uses to
    // place the end.
    for (*lines = 0; std::getline(in, line);) {
        ScriptLine parsed = parse_script_line(line, file, ++*lines);
        std::string why = parsed.error;
        // Blank and comment lines after "quit" pass, but any event fails.
        if (why.empty() && parsed.event && quit) why = after_quit(*parsed.event);
        if (!why.empty()) {
            if (error) *error = why;
            return false;
        }
        if (!parsed.event) continue;
        // Once quit is true, the next event fails, so it never turns false again before returning.
        quit = parsed.event->kind == EventKind::quit;
        take(std::move(*parsed.event));
    }
    return true;
}

}  // namespace

std::optional<Script> parse_script(std::string_view text, const std::string &file,
                                   std::string *error) {
    Script script;
    script.file = file;
    std::istringstream in{std::string(text)};
    if (!check_lines(in, file, &script.lines, error,
                     [&](Event event) { script.events.push_back(std::move(event)); }))
        return std::nullopt;
    return script;
}

bool check_script(std::istream &in, const std::string &file, std::string *error) {
    int lines = 0;
    // The events are discarded: only the check and its error remain.
    return check_lines(in, file, &lines, error, [](Event) {});
}

void EventSource::add(const Script &script) {
    queued_.insert(queued_.end(), script.events.begin(), script.events.end());
    end_file_ = script.file;
    // The end is the line after the script's last line.
    end_line_ = script.lines + 1;
}

void EventSource::queue(std::string_view line) {
    // Numbering is incremented before parsing, so a rejected line still uses its number.
    ScriptLine parsed = parse_script_line(line, "events", ++queued_lines_);
    if (!parsed.error.empty()) throw std::invalid_argument(parsed.error);
    // Only the last queued event is checked, which is enough because queue never stores an event
    // after a quit.
    if (parsed.event && !queued_.empty() && queued_.back().kind == EventKind::quit)
        throw std::invalid_argument(after_quit(*parsed.event));
    if (parsed.event) queued_.push_back(std::move(*parsed.event));
    end_file_ = "events";
    end_line_ = queued_lines_ + 1;
}

void EventSource::read_from(std::istream &in, std::string name) {
    // The stream is not owned; only its address is kept.
    stream_ = &in;
    stream_name_ = std::move(name);
    stream_lines_ = 0;
    end_file_ = stream_name_;
    end_line_ = 1;
}

std::optional<Event> EventSource::next(std::string *error) {
    // Queued events always drain before the stream is read.
    if (!queued_.empty()) {
        Event e = std::move(queued_.front());
        queued_.pop_front();
        return e;
    }
    std::string line;
    while (stream_ && std::getline(*stream_, line)) {
        // end_line_ tracks one past the last line read, for end_where.
        end_line_ = ++stream_lines_ + 1;
        ScriptLine parsed = parse_script_line(line, stream_name_, stream_lines_);
        if (!parsed.error.empty()) {
            if (error) *error = parsed.error;
            return std::nullopt;
        }
        // Blank and comment lines keep the loop reading.
        if (parsed.event) return parsed.event;
    }
    return std::nullopt;
}

std::string EventSource::end_where() const { return place(end_file_, end_line_); }

void Session::print(const std::string &line) {
    // Lines are kept even when no output file is set.
    if (keep_printed_) printed_.push_back(line);
    if (out_) {
        std::fputs(line.c_str(), out_);
        std::fputc('\n', out_);
    }
}

void Session::fail(const std::string &where, const std::string &what) { fail(where + ": " + what); }

void Session::fail(const std::string &line) {
    // Later failures still stop the session but keep the first message.
    if (!error_) error_ = line;
    stopping_ = true;
}

std::string Session::echo(const Event &event) {
    std::string line = std::string("> ") + event_keyword(event.kind);
    // Events without text ("enter", "cancel") echo their keyword alone.
    if (!event.text.empty()) line += " " + escape_bytes(event.text);
    return line;
}

std::optional<Event> Session::next(std::string *bad_line) {
    std::optional<Event> e = events_.next(bad_line);
    if (e) print(echo(*e));
    return e;
}

std::optional<Event> Session::wait(const std::string &waiting_for) {
    // Once stopping, no further event is consumed, so the lines after it remain unread.
    if (stopping_) return std::nullopt;
    std::string bad_line;
    std::optional<Event> e = next(&bad_line);
    // Checked first because next answers nullopt both at the end and for a bad line. Only bad_line
    // tells them apart.
    if (!bad_line.empty()) {
        fail(bad_line);
        return std::nullopt;
    }
    if (!e) {
        fail(events_.end_where(), "the script ends while the add-in waits for " + waiting_for);
        return std::nullopt;
    }
    if (e->kind == EventKind::quit) {
        // A quit stops the session without recording an error.
        quit();
        return std::nullopt;
    }
    return e;
}

void Session::misfit(const Event &event, const std::string &waiting_for) {
    fail(event.where(), std::string("'") + event_keyword(event.kind) +
                            "' does not fit while the add-in waits for " + waiting_for);
}

void Session::restart() {
    // The queued events, the stream, the output file and keep_printed_ stay as they are.
    printed_.clear();
    error_.reset();
    stopping_ = false;
}

}  // namespace host
