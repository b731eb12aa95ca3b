// strings.cpp - the toolkit's narrow/wide conversions.
//
// Narrow text is EUC-JP (the add-in's own texts are EUC-JP whatever the
// language), wide text is UTF-16 in host byte order. iconv does the work, one
// converter per direction, opened at first use and kept until terminate.
// What does not convert becomes a replacement and conversion goes on after
// it: U+FFFD in wide for each malformed or unknown EUC-JP sequence, "?" in
// narrow for each character EUC-JP lacks and for each unpaired surrogate.
//
// The caller sizes the destination from the source: at most one wide char per
// narrow byte, at most three narrow bytes per wide char, plus the terminator.
// iconv is only ever given that much room, so nothing is written past it.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "toolkit_internal.h"

namespace protk {
namespace {

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr const char *wide_encoding = "UTF-16LE";
#else
constexpr const char *wide_encoding = "UTF-16BE";
#endif
constexpr const char *narrow_encoding = "EUC-JP";

constexpr ProWchar wide_replacement = 0xFFFD;
constexpr char narrow_replacement = '?';

// An iconv converter between two encodings, opened at first use.
class Converter {
public:
    Converter(const char *to, const char *from) : to_(to), from_(from) {}
    ~Converter() { close(); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts as iconv(3) does, from the initial state. When the platform
    // cannot open the converter, every input is reported as not convertible
    // (EILSEQ), so the caller's replacement path handles it.
    std::size_t convert(char **in, std::size_t *in_left, char **out, std::size_t *out_left) {
        if (!open()) {
            errno = EILSEQ;
            return static_cast<std::size_t>(-1);
        }
        return iconv(cd_, in, in_left, out, out_left);
    }

    // Restores the initial shift state before a new text.
    void restart() {
        if (is_open()) iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }

    void close() {
        if (is_open()) iconv_close(cd_);
        cd_ = closed();
        tried_ = false;
    }

private:
    static iconv_t closed() { return reinterpret_cast<iconv_t>(-1); }
    bool is_open() const { return cd_ != closed(); }

    bool open() {
        if (!tried_) {
            cd_ = iconv_open(to_, from_);
            tried_ = true;
        }
        return is_open();
    }

    const char *to_;
    const char *from_;
    iconv_t cd_ = closed();
    bool tried_ = false;  // opened, or failed to open: not tried again until closed
};

Converter to_wide(wide_encoding, narrow_encoding);
Converter to_narrow(narrow_encoding, wide_encoding);

bool is_euc_trail(unsigned char byte) { return byte >= 0xA1 && byte <= 0xFE; }

// The length of the EUC-JP sequence that starts at text (left bytes remain):
// its lead byte and the trail bytes that follow in the trail range. A whole
// but unassigned character is skipped as one, a cut one up to where it breaks.
std::size_t euc_sequence_length(const char *text, std::size_t left) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t trails = 0;
    if (byte(0) == 0x8F)  // JIS X 0212: two trail bytes
        trails = 2;
    else if (byte(0) == 0x8E || is_euc_trail(byte(0)))  // half-width kana, JIS X 0208
        trails = 1;
    std::size_t length = 1;
    while (length <= trails && length < left && is_euc_trail(byte(length))) ++length;
    return length;
}

ProWchar wide_unit(const char *at) {
    ProWchar unit;
    std::memcpy(&unit, at, sizeof unit);
    return unit;
}

bool is_high_surrogate(ProWchar unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(ProWchar unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void close_converters() {
    to_wide.close();
    to_narrow.close();
}

}  // namespace protk

using protk::to_narrow;
using protk::to_wide;

extern "C" ProWchar *wide_from_narrow(ProWchar *dst, const char *src) {
    if (dst == nullptr) return nullptr;
    if (src == nullptr) src = "";

    const std::size_t length = std::strlen(src);
    char *in = const_cast<char *>(src);  // iconv does not write its input
    std::size_t in_left = length;
    char *out = reinterpret_cast<char *>(dst);
    std::size_t out_left = length * sizeof(ProWchar);  // one wide char per byte at most

    to_wide.restart();
    while (in_left > 0) {
        if (to_wide.convert(&in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG || out_left < sizeof(ProWchar)) break;  // not within the bound
        // A sequence that does not convert (EILSEQ), or is cut at the end (EINVAL).
        const auto lead = static_cast<unsigned char>(*in);
        const std::size_t skip = lead < 0x80 ? 1 : protk::euc_sequence_length(in, in_left);
        const ProWchar replacement = lead < 0x80 ? lead : protk::wide_replacement;
        std::memcpy(out, &replacement, sizeof replacement);
        out += sizeof replacement;
        out_left -= sizeof replacement;
        in += skip;
        in_left -= skip;
    }
    const ProWchar terminator = 0;
    std::memcpy(out, &terminator, sizeof terminator);
    return dst;
}

extern "C" char *narrow_from_wide(char *dst, const ProWchar *src) {
    if (dst == nullptr) return nullptr;
    if (src == nullptr) src = u"";

    const std::size_t length = std::char_traits<ProWchar>::length(src);
    char *in = reinterpret_cast<char *>(const_cast<ProWchar *>(src));
    std::size_t in_left = length * sizeof(ProWchar);
    char *out = dst;
    std::size_t out_left = length * 3;  // three bytes per wide char at most

    to_narrow.restart();
    while (in_left > 0) {
        if (to_narrow.convert(&in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG || out_left < 1) break;  // not within the bound
        // A character EUC-JP lacks (a surrogate pair counts as one), or an
        // unpaired surrogate.
        const ProWchar unit = protk::wide_unit(in);
        std::size_t skip = sizeof(ProWchar);
        if (protk::is_high_surrogate(unit) && in_left >= 2 * sizeof(ProWchar) &&
            protk::is_low_surrogate(protk::wide_unit(in + sizeof(ProWchar))))
            skip = 2 * sizeof(ProWchar);
        *out++ = unit < 0x80 ? static_cast<char>(unit) : protk::narrow_replacement;
        --out_left;
        in += skip;
        in_left -= skip;
    }
    *out = '\0';
    return dst;
}
