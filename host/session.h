// User events and the state of a host session.
//
// A session takes user events from a script file (checked whole before it
// starts, then read again line by line as it is played, so that a long script
// is never held in memory), from a stream read line by line as events are
// needed (a person typing), or from events queued by a test. At the top level the host takes them itself;
// while the add-in waits inside a host call (menu processing, string entry),
// that call takes the next event.
//
// An error of the session (an event that does not fit what is waiting, an
// unknown button, a script that ends while the add-in waits) is recorded once,
// as "FILE:LINE: what", and makes every waiting call give up at once so that
// the add-in unwinds normally; "quit" makes them give up the same way without
// an error. The host then stops the session and unloads the add-in.
#pragma once

#include <cstdio>
#include <deque>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class EventKind { press, pick, select, type, enter, cancel, quit };

// The script keyword of an event kind ("press", "pick", ...).
const char *event_keyword(EventKind kind);

struct Event {
    EventKind kind = EventKind::quit;
    std::string text;     // the name, button, path or typed text (UTF-8)
    std::string file;     // where the event was read
    int line = 0;
    // "FILE:LINE", as an error line starts with it (the file's name shown as
    // report.h shows input).
    std::string where() const;
};

// One script line: an event, nothing (a blank or comment line), or an error.
struct ScriptLine {
    std::optional<Event> event;
    std::string error;   // "FILE:LINE: what" for a line that is no event
};

// Parses one line (without its line end; a trailing CR is dropped, and on
// line 1 a leading UTF-8 byte-order mark).
// Lines: "press NAME", "pick BUTTON", "select PATH" (each the rest of the
// line), "type TEXT" (the rest of the line exactly, possibly empty, but
// without a NUL byte), "enter", "cancel", "quit". Blank lines and lines
// starting with "#" are nothing.
ScriptLine parse_script_line(std::string_view line, const std::string &file, int number);

// The error of an event that follows "quit", which ends the session.
std::string after_quit(const Event &event);

struct Script {
    std::string file;
    std::vector<Event> events;
    int lines = 0;   // the number of lines read
};

// Parses a whole script; on the first bad line, or the first event after a
// "quit", answers nullopt and its error.
std::optional<Script> parse_script(std::string_view text, const std::string &file,
                                   std::string *error);
// Checks a script line by line as parse_script does, keeping nothing of it.
bool check_script(std::istream &in, const std::string &file, std::string *error);

// The events of a session, in order.
class EventSource {
public:
    // Appends a parsed script's events.
    void add(const Script &script);
    // Appends one event line (file "events", numbered in queue order); a line
    // that is no event, or an event after a queued "quit", throws
    // std::invalid_argument with the error.
    void queue(std::string_view line);
    // After the queued events, reads events from the stream line by line,
    // each when it is needed; the stream must outlive the source. Nothing is
    // read after a "quit": what a person types after it belongs to no
    // session.
    void read_from(std::istream &in, std::string name);

    // The next event; nullopt at the end or, with *error set, for a line read
    // from the stream that is no event.
    std::optional<Event> next(std::string *error);
    bool empty_queue() const { return queued_.empty(); }
    // "FILE:LINE" of the end of the events, for an error at the end.
    std::string end_where() const;

private:
    std::deque<Event> queued_;
    int queued_lines_ = 0;
    std::istream *stream_ = nullptr;
    std::string stream_name_;
    int stream_lines_ = 0;
    std::string end_file_ = "events";
    int end_line_ = 1;
};

class Session {
public:
    EventSource &events() { return events_; }

    // Output of the session (UTF-8 lines). Each is recorded; when an output
    // file is set it is printed there too, on the same FILE the add-in writes
    // to, so that the order of the lines stays right.
    void set_output(std::FILE *out) { out_ = out; }
    void print(const std::string &line);
    // The lines printed so far, while they are kept (from the start;
    // switching it off empties them).
    const std::vector<std::string> &printed() const { return printed_; }
    void keep_printed(bool on) {
        keep_printed_ = on;
        if (!on) printed_ = {};
    }

    // Records the first error of the session and stops it: "WHERE: what", or
    // a whole error line.
    void fail(const std::string &where, const std::string &what);
    void fail(const std::string &line);
    // Stops the session without an error ("quit").
    void quit() { stopping_ = true; }
    // True once the session stops: every waiting call gives up at once.
    bool stopping() const { return stopping_; }
    const std::optional<std::string> &error() const { return error_; }

    // The next event of the session, echoed to the output as it is played:
    // "> " and the event as a script writes it ("> select SUB/BOLT",
    // "> enter"), bytes that are not UTF-8 written as \xNN. Answers nullopt
    // at the end of the events or, with *bad_line set, for a line read from
    // the stream that is no event.
    std::optional<Event> next(std::string *bad_line);
    // The echo line of an event.
    static std::string echo(const Event &event);

    // The next event for a host call that waits for one; waiting_for says
    // for what ("a pick in menu demo"). Answers nullopt when the call must
    // give up: the session stops, the events run out (an error), the next
    // line is bad (an error), or the event is "quit".
    std::optional<Event> wait(const std::string &waiting_for);
    // Records that an event does not fit what the host call waits for.
    void misfit(const Event &event, const std::string &waiting_for);

    // Starts a fresh session: no error, not stopping, nothing printed. The
    // events and the output file stay.
    void restart();

private:
    EventSource events_;
    std::FILE *out_ = nullptr;
    std::vector<std::string> printed_;
    bool keep_printed_ = true;
    std::optional<std::string> error_;
    bool stopping_ = false;
};

}  // namespace host
