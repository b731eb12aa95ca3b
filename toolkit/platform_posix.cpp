// platform_posix.cpp - the toolkit's platform seam on Linux: iconv
// conversions, one converter per direction opened at first use and kept
// until terminate.
#include <iconv.h>

#include <cstring>

#include "toolkit_platform.h"

namespace protk {
namespace platform {
namespace {

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr const char *wide_encoding = "UTF-16LE";
#else
constexpr const char *wide_encoding = "UTF-16BE";
#endif
constexpr const char *narrow_encoding = "EUC-JP";

// An iconv converter between two encodings, opened at first use.
class Converter {
public:
    Converter(const char *to, const char *from) : to_(to), from_(from) {}
    ~Converter() { close(); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts the whole input into at most out_size bytes from the initial
    // state; answers the bytes written, or 0 when the input does not convert
    // whole (or the platform cannot open the converter).
    std::size_t convert(const char *input, std::size_t size, char *output, std::size_t out_size) {
        if (!open()) return 0;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char *in = const_cast<char *>(input);  // iconv does not write its input
        std::size_t in_left = size;
        char *out = output;
        std::size_t out_left = out_size;
        if (iconv(cd_, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) ||
            in_left != 0)
            return 0;
        return out_size - out_left;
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

}  // namespace

std::size_t wide_from_euc_char(const char *bytes, std::size_t length, ProWchar units[2]) {
    char out[2 * sizeof(ProWchar)];
    const std::size_t written = to_wide.convert(bytes, length, out, sizeof out);
    std::memcpy(units, out, written);
    return written / sizeof(ProWchar);
}

std::size_t euc_from_wide_char(const ProWchar *units, std::size_t count, char bytes[3]) {
    const std::size_t written = to_narrow.convert(
        reinterpret_cast<const char *>(units), count * sizeof(ProWchar), bytes, 3);
    // iconv writes YEN SIGN and OVERLINE as the ASCII backslash and tilde: EUC-JP
    // lacks them, and a character other than ASCII never becomes ASCII.
    if (written == 1 && static_cast<unsigned char>(bytes[0]) < 0x80) return 0;
    return written;
}

void close_converters() {
    to_wide.close();
    to_narrow.close();
}

}  // namespace platform
}  // namespace protk
