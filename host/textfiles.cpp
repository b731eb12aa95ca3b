/*
 * Reads an add-in's text files as raw bytes, parses its two formats, menu files and message files,
 * and expands message texts against a caller's va_list. Both parsers first reject a NUL byte
 * through first_nul, then walk the lines that split_lines gives. Message texts are scanned by one
 * shared tokenizer, percent_at and conversion_at. bad_conversion runs it at parse time to refuse
 * texts the host does not take. message_arguments and expand_message run it at expansion time to
 * decide which argument to read as which type. Nothing is kept between calls.
 */
#include "textfiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "encoding.h"
#include "host_platform.h"
#include "protk.h"
#include "report.h"

namespace host {

std::optional<std::string> read_file(const std::string &path, ReadFailure *failure) {
    // Every failure path goes through here. ENOENT and ENOTDIR both count as missing, since either
    // means nothing is at the path; the reason text comes from platform::reason.
    auto fail = [&](int error) -> std::optional<std::string> {
        if (failure) *failure = {error == ENOENT || error == ENOTDIR, platform::reason(error)};
        return std::nullopt;
    };
    // A directory opens as a file here but holds no text.
    std::error_code ec;
    // The error_code overload does not throw; when the check itself fails it answers false and the
    // open below is tried as usual.
    if (std::filesystem::is_directory(path, ec)) return fail(EISDIR);
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(errno);
    // Read through the stream itself, so that a read that fails part way
    // (an I/O error) marks it bad and is not taken for the end of the file.
    std::string bytes;
    char buffer[64 * 1024];
    errno = 0;
    // A short last block sets failbit, so read() is false, but gcount() still holds the bytes read
    // and they are appended; the next pass reads 0 bytes and ends the loop. A 100 KiB file reads
    // as 64 KiB, then 36 KiB, then stops.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        bytes.append(buffer, std::size_t(in.gcount()));
    if (in.bad()) return fail(errno);
    return bytes;
}

std::string unreadable_text_file(const char *kind, const std::string &path,
                                 const ReadFailure &failure) {
    const std::string file = std::string("host: ") + kind + " file ";
    if (failure.missing) return file + "not found: " + escape_bytes(path);
    return file + escape_bytes(path) + " cannot be read: " + failure.why;
}

// A text ending in LF yields no empty last line, an empty text yields no lines, and an empty line
// between two LFs is kept: a, CR LF, LF, b gives "a", "", "b". Only a CR directly before the LF is
// stripped.
std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        pos = end + 1;
    }
    return lines;
}

std::optional<TextPlace> first_nul(std::string_view text) {
    const std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return std::nullopt;
    const std::string_view before = text.substr(0, nul);
    const std::size_t line_start = before.rfind('\n');
    const std::size_t column = line_start == std::string_view::npos ? nul + 1 : nul - line_start;
    return TextPlace{1 + std::size_t(std::count(before.begin(), before.end(), '\n')), column};
}

namespace {

bool blank(const std::string &line) {
    // Each byte goes to isspace as unsigned char, because a high EUC-JP byte held in a signed char
    // would be negative, which isspace does not accept.
    for (unsigned char c : line)
        if (!std::isspace(c)) return false;
    return true;
}

// "line N: a NUL byte at column C" for the first NUL byte of a text.
std::optional<std::string> nul_byte(std::string_view text) {
    const std::optional<TextPlace> nul = first_nul(text);
    if (!nul) return std::nullopt;
    return "line " + std::to_string(nul->line) + ": a NUL byte at column " +
           std::to_string(nul->column);
}

}  // namespace

// A NUL byte is the only fault reported through *error. A text with no line that is neither blank
// nor a comment gives nullopt, with *error cleared at the start. The name line is also pushed as
// the first button, so a returned menu always has at least one button.
std::optional<MenuFile> parse_menu_file(std::string_view text, std::string *error) {
    if (error) error->clear();
    if (std::optional<std::string> nul = nul_byte(text)) {
        if (error) *error = *nul;
        return std::nullopt;
    }
    std::optional<MenuFile> menu;
    for (const std::string &line : split_lines(text)) {
        // blank() is tested first, so line[0] is read only on a non-empty line; a line with spaces
        // before its "#" is not a comment.
        if (blank(line) || line[0] == '#') continue;
        if (!menu) {
            menu.emplace();
            menu->name = line;
        }
        menu->buttons.push_back(line);
    }
    return menu;
}

const MessageEntry *MessageFile::find(const std::string &key) const {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
}

namespace {

constexpr std::string_view kLetters = "sdfw";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What follows a "%" at a position of a text: its digits and the character
// after them.
struct Percent {
    std::size_t begin;
    std::string_view digits;
    std::optional<char> after;   // none at the end of the text

    std::string_view written(std::string_view text) const {
        return text.substr(begin, 1 + digits.size() + (after ? 1 : 0));
    }
};

Percent percent_at(std::string_view text, std::size_t pos) {
    std::size_t p = pos + 1;
    while (p < text.size() && is_digit(text[p])) p++;
    Percent percent{pos, text.substr(pos + 1, p - pos - 1), std::nullopt};
    if (p < text.size()) percent.after = text[p];
    return percent;
}

// One conversion "%N<letter>" found at a position of a text.
struct Conversion {
    std::size_t begin;
    std::size_t end;   // one past the letter
    std::size_t index;
    char letter;
};

// A conversion has one digit, so its number is below kMessageArgumentsMax.
static_assert(kMessageArgumentsMax == 10, "one digit numbers the arguments 0 to 9");

// Only one digit followed by one of kLetters makes a conversion, so its end is always pos + 3.
// "%12s" is not matched here; bad_conversion is what refuses it at parse time.
std::optional<Conversion> conversion_at(std::string_view text, std::size_t pos) {
    if (text[pos] != '%') return std::nullopt;
    const Percent p = percent_at(text, pos);
    if (p.digits.size() != 1 || !p.after || kLetters.find(*p.after) == std::string_view::npos)
        return std::nullopt;
    return Conversion{pos, pos + 3, std::size_t(p.digits[0] - '0'), *p.after};
}

std::vector<Conversion> conversions(std::string_view text) {
    std::vector<Conversion> out;
    for (std::size_t pos = 0; pos < text.size();) {
        if (auto c = conversion_at(text, pos)) {
            out.push_back(*c);
            pos = c->end;
        } else {
            pos++;
        }
    }
    return out;
}

// What is wrong with the first "%" of a text that the host does not take:
// digits and then a letter that is no conversion, digits at the very end, or
// a number beyond the bound.
std::optional<std::string> bad_conversion(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size(); pos++) {
        if (text[pos] != '%') continue;
        const Percent p = percent_at(text, pos);
        if (p.digits.empty()) continue;
        const std::string written(p.written(text));
        if (!p.after) return "ends in '" + written + "', a conversion without its letter";
        if (!is_letter(*p.after)) continue;
        if (kLetters.find(*p.after) == std::string_view::npos)
            return "holds '" + written + "', which is no conversion (%Ns, %Nd, %Nf, %Nw)";
        if (p.digits.size() > 1)
            return "holds '" + written + "', which asks for argument " + std::string(p.digits) +
                   ": a text may ask for arguments 0 to " + std::to_string(kMessageArgumentsMax - 1);
        // Skips the digit and the letter; with the loop's own increment, the scan resumes three
        // past the "%", as conversions() does.
        pos += 2;   // a conversion
    }
    return std::nullopt;
}

}  // namespace

std::optional<MessageFile> parse_message_file(std::string_view text, std::string *error) {
    MessageFile file;
    auto fail = [&](std::string what) -> std::optional<MessageFile> {
        if (error) *error = std::move(what);
        return std::nullopt;
    };
    if (std::optional<std::string> nul = nul_byte(text)) return fail(*nul);
    auto at = [](std::size_t index, const std::string &what) {
        return "line " + std::to_string(index + 1) + ": " + what;
    };
    std::vector<std::string> lines = split_lines(text);
    std::size_t i = 0;
    while (i < lines.size()) {
        // Blank lines and stray "#" lines between blocks are skipped.
        if (blank(lines[i]) || lines[i] == "#") {
            i++;
            continue;
        }
        const std::string &key = lines[i];
        const std::string of_key = "key '" + utf8_from_euc(key) + "'";
        // A block needs lines i to i + 3. With five lines and a key at index 2, index 5 is past
        // the end, so the entry is cut short.
        if (i + 3 >= lines.size()) return fail(at(i, "the entry of " + of_key + " is cut short"));
        if (lines[i + 3] != "#")
            return fail(at(i + 3, "the entry of " + of_key + " does not end with '#'"));
        MessageEntry entry;
        entry.text = lines[i + 1];
        // Only a line that is exactly "#" means no translation; any other line, even an empty one,
        // becomes the translated text.
        if (lines[i + 2] != "#") entry.translated = lines[i + 2];
        if (std::optional<std::string> bad = bad_conversion(entry.text))
            return fail(at(i + 1, "the text of " + of_key + " " + *bad));
        if (entry.translated)
            if (std::optional<std::string> bad = bad_conversion(*entry.translated))
                return fail(at(i + 2, "the translated text of " + of_key + " " + *bad));
        file.entries[key] = std::move(entry);
        i += 4;
    }
    return file;
}

namespace {

std::string shortest(double d) {
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, result.ptr);
}

}  // namespace

// The first letter seen for a number wins, so "%0s %0d" gives 's'. "%2s %0d" gives d, ?, s, and
// the unused number 1 is still read as a pointer.
std::vector<char> message_arguments(std::string_view text) {
    std::vector<char> letters;
    for (const Conversion &c : conversions(text)) {
        if (c.index >= letters.size()) letters.resize(c.index + 1, '?');
        if (letters[c.index] == '?') letters[c.index] = c.letter;
    }
    return letters;
}

std::string expand_message(std::string_view text, va_list *args) {
    std::vector<char> letters = message_arguments(text);
    // Each argument read with the type its letter names, in index order, as
    // the caller pushed them.
    std::vector<std::string> shown(letters.size());
    // Arguments are taken off the list in number order, not in the order the text shows them, and
    // only when args is given.
    for (std::size_t i = 0; i < letters.size() && args; i++) {
        switch (letters[i]) {
        case 's': {
            const char *s = va_arg(*args, const char *);
            shown[i] = s ? s : "(null)";
            break;
        }
        case 'd': {
            const int *p = va_arg(*args, const int *);
            shown[i] = p ? std::to_string(*p) : "(null)";
            break;
        }
        case 'f': {
            const double *p = va_arg(*args, const double *);
            shown[i] = p ? shortest(*p) : "(null)";
            break;
        }
        case 'w': {
            const ProWchar *w = va_arg(*args, const ProWchar *);
            shown[i] = w ? euc_from_utf16(w) : "(null)";
            break;
        }
        // A '?' slot is still read off the list, so that later numbers line up with what the
        // caller pushed.
        default:
            (void)va_arg(*args, const void *);
            break;
        }
    }
    std::string out;
    std::size_t pos = 0;
    for (const Conversion &c : conversions(text)) {
        out.append(text.substr(pos, c.begin - pos));
        // With args null, every conversion shows "(null)"; a number used twice shows the same
        // string both times.
        out.append(args ? shown[c.index] : "(null)");
        pos = c.end;
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace host
