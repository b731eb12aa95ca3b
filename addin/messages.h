/* messages.h - the add-in's output to the host's message window. */
#ifndef DEMO_MESSAGES_H
#define DEMO_MESSAGES_H

#include <stddef.h>

#include "protk.h"

#define MESSAGE_LINE_SIZE 84            /* one formatted line, terminator included */

/* The layout part is not in the top assembly: its name is the argument. */
#define LAYOUT_PART_MISSING_FORMAT "TOPアセンブリに%s.prtが見つかりません（抑制されているかも）.\n"

/* The message file of every message and menu-bar label: "demo_msg.txt". */
extern const ProWchar message_file_name[13];

/* Shows a text as it stands, through the key "str". Returns the host's status. */
ProError message_show(const char *text);

/* Formats printf-style into one line of MESSAGE_LINE_SIZE bytes and shows it.
 * A longer text is cut at the last whole character that fits. */
ProError message_show_format(const char *format, ...)
    __attribute__((format(printf, 1, 2)));

/* Formats printf-style into line (size bytes, at least 1), cut as
 * message_show_format cuts, for a caller whose line is of another size. */
void message_format_line(char *line, size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

/* Cuts an EUC-JP text that was truncated to fit a buffer back to its last
 * whole character, so that no half of a double-byte character remains. */
void message_trim_partial_char(char *text);

#endif
