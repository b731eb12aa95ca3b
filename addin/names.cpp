/* names.cpp - name operations that fold only a-z, whatever the process's locale:
 * every byte of an EUC-JP character is 0x80 or above and stays as it is. */
#include <string.h>

#include "names.h"

#define NARROW_CHAR_MAX 3               /* bytes of the longest EUC-JP character */
/* The most wide units converted in one call: a whole name buffer's worth. */
#define CHUNK_UNITS ((NARROW_NAME_BUFFER_SIZE - 1) / NARROW_CHAR_MAX)

static unsigned char fold(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? (unsigned char)(c - 'a' + 'A') : c;
}

/* At the first position whose folded bytes differ, the result is the unfolded
 * byte of a minus that of b, each read as a signed 8-bit value. */
int compare_nocase(const char *a, const char *b)
{
    for (;; a++, b++) {
        if (fold((unsigned char)*a) != fold((unsigned char)*b))
            return (int)(signed char)*a - (int)(signed char)*b;
        if (*a == '\0')
            return 0;
    }
}

/* The number of wide units of the character at text: 2 for a surrogate pair. */
static size_t wide_char_units(const ProWchar *text)
{
    if (text[0] >= 0xD800 && text[0] <= 0xDBFF && text[1] >= 0xDC00 && text[1] <= 0xDFFF)
        return 2;
    return 1;
}

/* Converts whole characters of src in runs whose narrow form surely fits the
 * room left (at most NARROW_CHAR_MAX bytes a wide unit); when not even one
 * character surely fits, converts the next one alone and keeps it only if it
 * does fit. So nothing is written past dst_size and no character is split. */
void narrow_copy_bounded(char *dst, size_t dst_size, const ProWchar *src)
{
    ProWchar run[CHUNK_UNITS + 1];
    char one[2 * NARROW_CHAR_MAX + 1];  /* the narrow form of one character */
    size_t used = 0;

    if (dst_size == 0)
        return;
    dst[0] = '\0';
    while (*src != 0) {
        size_t room = dst_size - 1 - used;
        size_t allowed = room / NARROW_CHAR_MAX;
        size_t units = 0;

        if (allowed > CHUNK_UNITS)
            allowed = CHUNK_UNITS;
        while (src[units] != 0 && units + wide_char_units(src + units) <= allowed)
            units += wide_char_units(src + units);

        if (units == 0) {                /* the last few bytes of room */
            size_t length;
            units = wide_char_units(src);
            run[0] = src[0];
            run[1] = units == 2 ? src[1] : 0;
            run[units] = 0;
            narrow_from_wide(one, run);
            length = strlen(one);
            if (length > room)
                return;
            memcpy(dst + used, one, length + 1);
            used += length;
        } else {
            memcpy(run, src, units * sizeof(ProWchar));
            run[units] = 0;
            narrow_from_wide(dst + used, run);
            used += strlen(dst + used);
        }
        src += units;
    }
}

int wide_compare_nocase(const ProWchar *a, const ProWchar *b)
{
    char narrow_a[NARROW_NAME_BUFFER_SIZE];
    char narrow_b[NARROW_NAME_BUFFER_SIZE];

    narrow_copy_bounded(narrow_a, sizeof narrow_a, a);
    narrow_copy_bounded(narrow_b, sizeof narrow_b, b);
    return compare_nocase(narrow_a, narrow_b);
}

/* The narrow copy is complete before dst is written, so dst may be src. */
void wide_copy_via_narrow(ProWchar *dst, const ProWchar *src)
{
    char narrow[NARROW_NAME_BUFFER_SIZE];

    narrow_copy_bounded(narrow, sizeof narrow, src);
    wide_from_narrow(dst, narrow);
}

/* Each byte is read before its own position is written, so dst may be src. */
void copy_to_upper(const char *src, char *dst)
{
    for (; *src != '\0'; src++, dst++)
        *dst = (char)fold((unsigned char)*src);
    *dst = '\0';
}
