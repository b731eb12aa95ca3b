#include "encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace host {

namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr const char *kUtf16 = "UTF-16BE";
#else
constexpr const char *kUtf16 = "UTF-16LE";
#endif
constexpr const char *kUtf8 = "UTF-8";
constexpr const char *kEuc = "EUC-JP";

enum class Encoding { utf8, utf16, euc };

const char *iconv_name(Encoding e) {
    switch (e) {
    case Encoding::utf8: return kUtf8;
    case Encoding::utf16: return kUtf16;
    case Encoding::euc: return kEuc;
    }
    return kUtf8;
}

// The bytes of the replacement character in each target encoding.
std::string_view replacement(Encoding e) {
    switch (e) {
    case Encoding::utf8: return "\xEF\xBF\xBD";
    case Encoding::utf16:
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        return std::string_view("\xFF\xFD", 2);
#else
        return std::string_view("\xFD\xFF", 2);
#endif
    case Encoding::euc: return "?";
    }
    return "?";
}

bool in_range(unsigned char c, unsigned char lo, unsigned char hi) { return c >= lo && c <= hi; }

// The length of the character that starts the input, so that a character the
// converter refuses is skipped whole; 1 for a byte that starts no valid one.
std::size_t char_length(Encoding e, const unsigned char *p, std::size_t left) {
    switch (e) {
    case Encoding::utf8: {
        std::size_t n = p[0] < 0xC2 ? 1 : p[0] < 0xE0 ? 2 : p[0] < 0xF0 ? 3 : p[0] < 0xF5 ? 4 : 1;
        if (n > left) return 1;
        for (std::size_t i = 1; i < n; i++)
            if (!in_range(p[i], 0x80, 0xBF)) return 1;
        return n;
    }
    case Encoding::utf16: {
        if (left < 2) return left;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        unsigned unit = (p[0] << 8) | p[1];
        unsigned next = left >= 4 ? unsigned((p[2] << 8) | p[3]) : 0;
#else
        unsigned unit = p[0] | (p[1] << 8);
        unsigned next = left >= 4 ? unsigned(p[2] | (p[3] << 8)) : 0;
#endif
        bool pair = unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF;
        return pair ? 4 : 2;
    }
    case Encoding::euc: {
        std::size_t n = p[0] == 0x8F ? 3 : (p[0] == 0x8E || p[0] >= 0xA1) ? 2 : 1;
        if (n > left) return 1;
        for (std::size_t i = 1; i < n; i++)
            if (!in_range(p[i], 0xA1, 0xFE)) return 1;
        return n;
    }
    }
    return 1;
}

// One iconv conversion descriptor, opened once and closed with the object.
class Converter {
public:
    Converter(Encoding from, Encoding to)
        : from_(from), to_(to), cd_(iconv_open(iconv_name(to), iconv_name(from))) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + iconv_name(from) +
                                     " to " + iconv_name(to));
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    std::string convert(const char *data, std::size_t size) {
        std::string out;
        out.resize(size * 4 + 8);
        char *in = const_cast<char *>(data);
        std::size_t in_left = size;
        std::size_t used = 0;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        while (in_left > 0) {
            char *dst = out.data() + used;
            std::size_t dst_left = out.size() - used;
            std::size_t rc = iconv(cd_, &in, &in_left, &dst, &dst_left);
            used = out.size() - dst_left;
            if (rc != static_cast<std::size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ (invalid or not representable) or EINVAL (cut short at the end).
            std::size_t skip = errno == EINVAL
                                   ? in_left
                                   : char_length(from_, reinterpret_cast<unsigned char *>(in), in_left);
            std::string_view rep = replacement(to_);
            if (out.size() - used < rep.size()) out.resize(out.size() * 2 + rep.size());
            std::memcpy(out.data() + used, rep.data(), rep.size());
            used += rep.size();
            in += skip;
            in_left -= skip;
        }
        out.resize(used);
        return out;
    }

private:
    Encoding from_;
    Encoding to_;
    iconv_t cd_;
};

std::string convert(Encoding from, Encoding to, const char *data, std::size_t size) {
    // One descriptor per direction and thread: iconv descriptors carry state.
    thread_local Converter utf8_euc(Encoding::utf8, Encoding::euc);
    thread_local Converter euc_utf8(Encoding::euc, Encoding::utf8);
    thread_local Converter utf8_utf16(Encoding::utf8, Encoding::utf16);
    thread_local Converter utf16_utf8(Encoding::utf16, Encoding::utf8);
    const struct {
        Encoding from;
        Encoding to;
        Converter *converter;
    } directions[] = {
        {Encoding::utf8,  Encoding::euc,   &utf8_euc},
        {Encoding::euc,   Encoding::utf8,  &euc_utf8},
        {Encoding::utf8,  Encoding::utf16, &utf8_utf16},
        {Encoding::utf16, Encoding::utf8,  &utf16_utf8},
    };
    for (const auto &d : directions)
        if (d.from == from && d.to == to) return d.converter->convert(data, size);
    return std::string(data, size);   // the same encoding
}

std::u16string to_u16(const std::string &bytes) {
    std::u16string out(bytes.size() / 2, u'\0');
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

}  // namespace

std::string utf8_from_euc(std::string_view euc) {
    return convert(Encoding::euc, Encoding::utf8, euc.data(), euc.size());
}

std::string euc_from_utf8(std::string_view utf8) {
    return convert(Encoding::utf8, Encoding::euc, utf8.data(), utf8.size());
}

std::u16string utf16_from_utf8(std::string_view utf8) {
    return to_u16(convert(Encoding::utf8, Encoding::utf16, utf8.data(), utf8.size()));
}

std::string utf8_from_utf16(std::u16string_view utf16) {
    return convert(Encoding::utf16, Encoding::utf8, reinterpret_cast<const char *>(utf16.data()),
                   utf16.size() * 2);
}

// EUC-JP and UTF-16 meet through UTF-8, so that each kind of bad input is
// replaced in one place.
std::u16string utf16_from_euc(std::string_view euc) { return utf16_from_utf8(utf8_from_euc(euc)); }

std::string euc_from_utf16(std::u16string_view utf16) { return euc_from_utf8(utf8_from_utf16(utf16)); }

std::string utf8_from_euc(const char *euc) { return euc ? utf8_from_euc(std::string_view(euc)) : ""; }

std::string utf8_from_wide(const ProWchar *wide) { return utf8_from_utf16(wide_string(wide)); }

std::u16string wide_string(const ProWchar *wide) {
    return wide ? std::u16string(wide) : std::u16string();
}

}  // namespace host
