/* messages.cpp - message window output: key "str" of "demo_msg.txt". */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "messages.h"

const ProWchar message_file_name[13] = u"demo_msg.txt";

static const char message_key[] = "str";   /* its text is its one argument */

ProError message_show(const char *text)
{
    return ProMessageDisplay(message_file_name, message_key, text);
}

/* Byte length of the EUC-JP character that starts with lead. */
static size_t euc_char_length(unsigned char lead)
{
    if (lead == 0x8F) return 3;              /* JIS X 0212 */
    if (lead == 0x8E || lead >= 0xA1) return 2;
    return 1;
}

void message_trim_partial_char(char *text)
{
    size_t length = strlen(text);
    size_t pos = 0;

    while (pos < length) {
        size_t n = euc_char_length((unsigned char)text[pos]);
        if (pos + n > length) break;         /* the last character lost its tail */
        pos += n;
    }
    text[pos] = '\0';
}

/* Formats into line (size bytes); a text too long for it is cut at its last
 * whole character. */
static void vformat_line(char *line, size_t size, const char *format, va_list args)
{
    int written = vsnprintf(line, size, format, args);

    if (written < 0) line[0] = '\0';
    else if ((size_t)written >= size) message_trim_partial_char(line);
}

void message_format_line(char *line, size_t size, const char *format, ...)
{
    va_list args;

    va_start(args, format);
    vformat_line(line, size, format, args);
    va_end(args);
}

ProError message_show_format(const char *format, ...)
{
    char line[MESSAGE_LINE_SIZE];
    va_list args;

    va_start(args, format);
    vformat_line(line, sizeof line, format, args);
    va_end(args);
    return message_show(line);
}
