#include "textfiles.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "encoding.h"
#include "protk.h"

namespace host {

std::optional<std::string> read_file(const std::string &path) {
    // A directory opens as a file here but holds no text.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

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

namespace {

bool blank(const std::string &line) {
    for (unsigned char c : line)
        if (!std::isspace(c)) return false;
    return true;
}

}  // namespace

std::optional<MenuFile> parse_menu_file(std::string_view text) {
    std::optional<MenuFile> menu;
    for (const std::string &line : split_lines(text)) {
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

std::optional<MessageFile> parse_message_file(std::string_view text, std::string *error) {
    std::vector<std::string> lines = split_lines(text);
    MessageFile file;
    auto fail = [&](std::size_t index, const std::string &what) -> std::optional<MessageFile> {
        if (error) *error = "line " + std::to_string(index + 1) + ": " + what;
        return std::nullopt;
    };
    std::size_t i = 0;
    while (i < lines.size()) {
        // Blank lines and stray "#" lines between blocks are skipped.
        if (blank(lines[i]) || lines[i] == "#") {
            i++;
            continue;
        }
        const std::string &key = lines[i];
        if (i + 3 >= lines.size()) return fail(i, "the entry of key '" + utf8_from_euc(key) + "' is cut short");
        if (lines[i + 3] != "#")
            return fail(i + 3, "the entry of key '" + utf8_from_euc(key) + "' does not end with '#'");
        MessageEntry entry;
        entry.text = lines[i + 1];
        if (lines[i + 2] != "#") entry.translated = lines[i + 2];
        file.entries[key] = std::move(entry);
        i += 4;
    }
    return file;
}

namespace {

// One conversion "%N<letter>" found at a position of a text.
struct Conversion {
    std::size_t begin;
    std::size_t end;   // one past the letter
    std::size_t index;
    char letter;
};

constexpr std::string_view kLetters = "sdfw";

std::optional<Conversion> conversion_at(std::string_view text, std::size_t pos) {
    if (text[pos] != '%') return std::nullopt;
    std::size_t p = pos + 1;
    std::size_t index = 0;
    std::size_t digits = 0;
    while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p])) && digits < 3) {
        index = index * 10 + std::size_t(text[p] - '0');
        p++;
        digits++;
    }
    if (digits == 0 || p >= text.size() || kLetters.find(text[p]) == std::string_view::npos)
        return std::nullopt;
    return Conversion{pos, p + 1, index, text[p]};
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

std::string shortest(double d) {
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, result.ptr);
}

}  // namespace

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
        default:
            (void)va_arg(*args, const void *);
            break;
        }
    }
    std::string out;
    std::size_t pos = 0;
    for (const Conversion &c : conversions(text)) {
        out.append(text.substr(pos, c.begin - pos));
        out.append(args ? shown[c.index] : "(null)");
        pos = c.end;
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace host
