// Text encodings of the stand-in host.
//
// The add-in's narrow strings are EUC-JP, its wide strings UTF-16 (char16_t);
// the call log, scripts and everything the host prints are UTF-8. ASCII
// converts as it is, every other character through the platform's converter
// (host_platform.h: iconv, or the system's code pages on Windows). They never
// fail: a byte sequence that is not valid in the source encoding becomes
// U+FFFD, and a character that the target cannot hold becomes U+FFFD (UTF-8,
// UTF-16) or "?" (EUC-JP). The host's EUC-JP has no C1 controls: a byte
// 0x80-0x9F alone (a byte of a file saved as UTF-8, say) is read as U+FFFD and
// U+0080-U+009F is written as "?", so that what the host prints of the
// add-in's text is UTF-8 without control characters of that set.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "protk.h"

namespace host {

std::string utf8_from_euc(std::string_view euc);
std::string euc_from_utf8(std::string_view utf8);
// The EUC-JP form of a text of which every character has one (it reads back
// as the same text), or nullopt: what the user types is compared as it was
// typed, so that a character without an EUC-JP form, or bytes that are not
// UTF-8, never match a "?" of the add-in's names.
std::optional<std::string> euc_exact_from_utf8(std::string_view utf8);
std::u16string utf16_from_utf8(std::string_view utf8);
std::string utf8_from_utf16(std::u16string_view utf16);
std::u16string utf16_from_euc(std::string_view euc);
std::string euc_from_utf16(std::u16string_view utf16);

// The length of the well-formed UTF-8 character at the start of s (1 to 4),
// or 0 when it starts none: an overlong form, a surrogate, a value above
// U+10FFFF and a cut sequence are not well-formed. *ends_inside, when given:
// s ends inside a character that is well-formed as far as it goes.
std::size_t utf8_length(std::string_view s, bool *ends_inside = nullptr);

// The add-in's text (a menu's buttons, a message) as the host prints it:
// utf8_from_euc, with every control character but the line end (LF) and the
// tab (which lays out the columns of the add-in's messages), such as ESC or a
// CR, shown as U+FFFD, as a C1 control is, so that nothing of the text moves
// the cursor back or starts a terminal's control sequence.
std::string shown_from_euc(std::string_view euc);

// The same for the add-in's terminated strings; a null pointer gives "".
std::string utf8_from_euc(const char *euc);
std::string utf8_from_wide(const ProWchar *wide);
std::u16string wide_string(const ProWchar *wide);

}  // namespace host
