// The stand-in host's platform seam on Linux: dlopen, '/' paths, access(2),
// iconv.
#include <dlfcn.h>
#include <iconv.h>
#include <unistd.h>

#include <stdexcept>

#include "host_platform.h"

namespace host {
namespace platform {
namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr const char *kUtf16 = "UTF-16BE";
#else
constexpr const char *kUtf16 = "UTF-16LE";
#endif

const char *iconv_name(Encoding e) {
    switch (e) {
    case Encoding::utf8: return "UTF-8";
    case Encoding::utf16: return kUtf16;
    case Encoding::euc: return "EUC-JP";
    }
    return "UTF-8";
}

// One iconv conversion descriptor, opened once and closed with the object.
class Converter {
public:
    Converter(Encoding from, Encoding to) : cd_(iconv_open(iconv_name(to), iconv_name(from))) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + iconv_name(from) +
                                     " to " + iconv_name(to));
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool convert(const char *data, std::size_t size, std::string &out) {
        char buffer[16];  // one character in any of the encodings
        char *in = const_cast<char *>(data);
        std::size_t in_left = size;
        char *dst = buffer;
        std::size_t dst_left = sizeof buffer;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        if (iconv(cd_, &in, &in_left, &dst, &dst_left) == static_cast<std::size_t>(-1) ||
            in_left != 0)
            return false;
        out.append(buffer, sizeof buffer - dst_left);
        return true;
    }

private:
    iconv_t cd_;
};

}  // namespace

void *open_library(const std::string &path, std::string *error) {
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library && error) {
        const char *why = dlerror();
        *error = why ? why : "unknown reason";
    }
    return library;
}

void *library_entry(void *library, const char *name) { return dlsym(library, name); }

void close_library(void *library) { dlclose(library); }

const char *const addin_library_name = "libdemo.so";

const char path_separator = '/';

bool is_path_separator(char c) { return c == '/'; }

bool may_write(const std::string &path, bool directory) {
    return access(path.c_str(), directory ? W_OK | X_OK : W_OK) == 0;
}

bool convert_char(Encoding from, Encoding to, const char *data, std::size_t size,
                  std::string &out) {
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
    // iconv writes YEN SIGN and OVERLINE as the ASCII backslash and tilde,
    // and carries the C1 controls as one byte each; the portable code
    // (encoding.cpp) refuses every one-byte EUC-JP character besides ASCII.
    for (const auto &d : directions)
        if (d.from == from && d.to == to) return d.converter->convert(data, size, out);
    return false;
}

void use_binary_standard_streams() {}

}  // namespace platform
}  // namespace host
