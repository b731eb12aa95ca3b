// The host's text files of an add-in: menu files and message files, and the
// expansion of a message text with its arguments.
//
// Both kinds of file are EUC-JP text; lines end in LF or CR LF. Names, keys
// and texts are kept as the file's bytes (EUC-JP): buttons and keys match
// byte for byte. A NUL byte makes a file malformed ("line N: a NUL byte at
// column C", C counted in bytes from 1): the add-in's strings end at one, so
// the rest of its line could never be asked for nor shown.
#pragma once

#include <cstdarg>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Why a file could not be read.
struct ReadFailure {
    bool missing = false;   // nothing is at the path (or a directory on the way is missing)
    std::string why;        // the system's reason ("permission denied", "is a directory")
};

// Reads a whole file as bytes; nullopt when it cannot be opened or read, or
// is a directory, with *failure, when given, saying why.
std::optional<std::string> read_file(const std::string &path, ReadFailure *failure = nullptr);

// The host's line for an add-in's text file that it could not read: "host:
// KIND file not found: PATH", or "host: KIND file PATH cannot be read: WHY"
// (kind "menu" or "message").
std::string unreadable_text_file(const char *kind, const std::string &path,
                                 const ReadFailure &failure);

// The lines of a text, each without its LF or CR LF.
std::vector<std::string> split_lines(std::string_view text);

// Where the first NUL byte of a text stands, line and column from 1 (the
// column counted in bytes); nullopt when the text holds none.
struct TextPlace {
    std::size_t line;
    std::size_t column;
};
std::optional<TextPlace> first_nul(std::string_view text);

// A menu file: its first line is the menu's name, then one button name a line;
// lines starting with "#" are comments, blank lines are skipped. The menu's
// name is itself the first button (the menu's title).
struct MenuFile {
    std::string name;                  // the first line
    std::vector<std::string> buttons;  // the title first, then the file's buttons
};

// Parses a menu file; nullopt when it is malformed, with *error, when given,
// "line N: what", or when it has no name line, with *error left empty.
std::optional<MenuFile> parse_menu_file(std::string_view text, std::string *error = nullptr);

// One entry of a message file.
struct MessageEntry {
    std::string text;                      // the text
    std::optional<std::string> translated; // the translated text; none for "#"
    const std::string &shown() const { return translated ? *translated : text; }
};

// A message file: blocks of four lines, the key, the text, the translated
// text or "#" for none, and a line "#". Blank lines between blocks are
// skipped. A later block with the same key replaces an earlier one.
struct MessageFile {
    std::map<std::string, MessageEntry> entries;
    const MessageEntry *find(const std::string &key) const;
};

// A message text reads its arguments through conversions: %Ns (char*,
// EUC-JP), %Nd (int*), %Nf (double*), %Nw (ProWchar*), N the argument's
// number, one digit. Argument numbers are bounded, 0 to 9: a host cannot know
// how many arguments a caller pushed, so the bound caps how far a bad text
// can read past them. A "%" that starts no conversion (no digit after it, or
// digits and then a character that is no letter: "100%", "%%", "%x", "%1 ")
// is kept as it is. A "%" with digits and then a letter that is no
// conversion ("%0x"), with digits at the very end of the text ("...%1"), or
// with a number beyond the bound ("%10s", "%999s") makes the message file
// malformed: expanding such a text reads nothing for it and keeps it as it is.
constexpr std::size_t kMessageArgumentsMax = 10;

// Parses a message file; on a malformed block answers nullopt and, when
// error is given, "line N: what" for the block's first wrong line (a text or
// translated text with a conversion that the host does not take, above, is
// wrong).
std::optional<MessageFile> parse_message_file(std::string_view text, std::string *error = nullptr);

// The arguments a message text reads: the conversion letter of each argument
// number up to the highest one used (at most kMessageArgumentsMax of them); a
// number below it that the text does not use is '?' (read as a pointer and
// not shown).
std::vector<char> message_arguments(std::string_view text);

// Expands a message text (EUC-JP). args holds one pointer per entry of
// message_arguments(text), read in number order; it may be null when the text
// reads no argument. A null argument pointer shows as "(null)". A double is
// shown in its shortest form that reads back the same ("1.5", "0.1").
// Anything else in the text, including a "%" that starts no conversion, is
// kept as it is.
std::string expand_message(std::string_view text, va_list *args);

}  // namespace host
