// Prints the toolkit's and the stand-in host's conversions as hex, one line
// each: a table of texts (bad bytes among them), every EUC-JP character and
// every character of the basic plane. make windows runs it natively (iconv) and as a
// Windows program under Wine (code pages 20932 and UTF-8) and compares the
// outputs byte for byte.
#include <cstdio>
#include <string>

#include "encoding.h"
#include "host_platform.h"
#include "protk.h"

namespace {

std::string hex(const std::string &bytes) {
    std::string out;
    char byte[4];
    for (unsigned char b : bytes) {
        std::snprintf(byte, sizeof byte, "%02x ", b);
        out += byte;
    }
    return out;
}

std::string hex(const std::u16string &units) {
    std::string out;
    char unit[8];
    for (char16_t u : units) {
        std::snprintf(unit, sizeof unit, "%04x ", unsigned(u));
        out += unit;
    }
    return out;
}

// EUC-JP texts: the add-in's own, the character sets' edges and bad bytes.
const char *const euc_texts[] = {
    "LAYOUT \\ ~",
    "\xCC\xBE\xC1\xB0\xC0\xDF\xC4\xEA.",   // 名前設定.
    "\xB9\xB4\xC2\xAB\xC7\xDB\xC3\xD6.",   // 拘束配置.
    "\x8E\xB1\x8E\xDF",                    // half-width kana
    "\x8F\xB0\xA1 \x8F\xAB\xB1 \x8F\xA2\xB7",  // JIS X 0212
    "\xA1\xC1 \xA1\xDD \xA2\xCC \xA1\xEF", // wave dash, minus, not sign, yen
    "a\xB9" "b", "a\xB9", "\xB9\x41", "\x8E\xE0", "\x8F\xA1", "\x80 \x8D \xA0 \xFF",
    "\xA9\xA1 \xF5\xA1 \xFE\xFE",          // unassigned rows
};

// UTF-16 texts: characters EUC-JP has, lacks, or holds only in one of its sets.
const std::u16string wide_texts[] = {
    u"LAYOUT \\ ~",
    u"名前設定.",
    u"ｱﾟ",
    u"\u00A5 \u203E \u301C \uFF5E \u2212 \uFF0D \u00AC \uFFE2",
    u"\u00E9 \u4E02 \u9ED1",
    u"a\U0001F600b",
    std::u16string(u"a") + char16_t(0xD800) + u"b",
    std::u16string(u"a") + char16_t(0xDC00),
    u"\uFFFD \u0080",
};

void print_euc_character(const std::string &euc) {
    ProWchar wide[4] = {};
    wide_from_narrow(wide, euc.c_str());
    char back[16] = {};
    narrow_from_wide(back, wide);
    std::printf("character %s= %s= %s| host %s\n", hex(euc).c_str(),
                hex(std::u16string(wide)).c_str(), hex(std::string(back)).c_str(),
                hex(host::utf8_from_euc(euc)).c_str());
}

}  // namespace

int main() {
    host::platform::use_binary_standard_streams();
    for (const char *euc : euc_texts) {
        const std::string text(euc);
        std::u16string wide(text.size() + 1, u'\0');
        wide_from_narrow(wide.data(), euc);
        wide.resize(std::char_traits<char16_t>::length(wide.c_str()));
        std::printf("toolkit wide   %s= %s\n", hex(text).c_str(), hex(wide).c_str());
        std::printf("host utf8      %s= %s\n", hex(text).c_str(),
                    hex(host::utf8_from_euc(text)).c_str());
        std::printf("host utf16     %s= %s\n", hex(text).c_str(),
                    hex(host::utf16_from_euc(text)).c_str());
    }
    for (const std::u16string &wide : wide_texts) {
        std::string narrow(3 * wide.size() + 1, '\0');
        narrow_from_wide(narrow.data(), wide.c_str());
        narrow.resize(std::char_traits<char>::length(narrow.c_str()));
        std::printf("toolkit narrow %s= %s\n", hex(wide).c_str(), hex(narrow).c_str());
        std::printf("host euc       %s= %s\n", hex(wide).c_str(),
                    hex(host::euc_from_utf16(wide)).c_str());
    }
    // Every EUC-JP character: JIS X 0208, JIS X 0212 and half-width kana, with
    // the trail bytes' whole range.
    for (int lead = 0xA1; lead <= 0xFE; lead++)
        for (int trail = 0xA1; trail <= 0xFE; trail++) {
            print_euc_character({char(lead), char(trail)});
            print_euc_character({char(0x8F), char(lead), char(trail)});
        }
    for (int kana = 0xA1; kana <= 0xFE; kana++) print_euc_character({char(0x8E), char(kana)});
    // Every character of the basic plane to EUC-JP.
    for (unsigned code = 1; code < 0x10000; code++) {
        if (code >= 0xD800 && code <= 0xDFFF) continue;
        const ProWchar wide[2] = {ProWchar(code), 0};
        char narrow[8] = {};
        narrow_from_wide(narrow, wide);
        const std::u16string text(1, char16_t(code));
        std::printf("unit %04x = %s| host %s\n", code, hex(std::string(narrow)).c_str(),
                    hex(host::euc_from_utf16(text)).c_str());
    }
    return 0;
}
