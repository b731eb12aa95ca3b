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

/* 1 when every character of text has a narrow form. The conversion puts a
 * '?' in place of a character that has none (one that EUC-JP lacks, the
 * replacement the host gives for bytes it could not read), so a unit beyond
 * ASCII that narrows to "?" is one that does not convert, while a typed '?'
 * is ASCII and converts as itself. Each unit is tried alone: EUC-JP holds no
 * character beyond the basic plane, and half a surrogate pair converts to
 * nothing but '?' either. */
int wide_converts_whole(const ProWchar *text)
{
    ProWchar one[2];
    char narrow[NARROW_CHAR_MAX + 1];

    for (; *text != 0; text++) {
        if (*text < 0x80)
            continue;
        one[0] = *text;
        one[1] = 0;
        narrow_from_wide(narrow, one);
        if (strcmp(narrow, "?") == 0)
            return 0;
    }
    return 1;
}

/* Copies the run of ASCII units at src, each its own narrow byte, into dst
 * while fewer than room bytes are written; answers the units copied. */
static size_t copy_ascii_run(char *dst, size_t room, const ProWchar *src)
{
    size_t n = 0;

    /* 1 to 0x7F: the terminator ends the run as a unit of 0x80 or more does */
    while (n < room && (unsigned)(src[n] - 1) < 0x7F) {
        dst[n] = (char)src[n];
        n++;
    }
    return n;
}

/* Copies ASCII as it is and converts whole other characters of src in runs
 * whose narrow form surely fits the room left (at most NARROW_CHAR_MAX bytes a
 * wide unit); when not even one character surely fits, converts the next one
 * alone and keeps it only if it does fit. So nothing is written past dst_size
 * and no character is split. */
static void narrow_copy_mixed(char *dst, size_t dst_size, const ProWchar *src)
{
    ProWchar run[CHUNK_UNITS + 1];
    char one[2 * NARROW_CHAR_MAX + 1];  /* the narrow form of one character */
    size_t used = 0;

    if (dst_size == 0)
        return;
    dst[0] = '\0';
    while (*src != 0) {
        size_t room, allowed, units = 0;

        if (*src < 0x80) {
            units = copy_ascii_run(dst + used, dst_size - 1 - used, src);
            if (units == 0)             /* not a byte of room left */
                return;
            used += units;
            src += units;
            dst[used] = '\0';
            continue;
        }

        room = dst_size - 1 - used;
        allowed = room / NARROW_CHAR_MAX;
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

/* A name all of ASCII, what names mostly are, is copied here at once; what
 * follows a unit of 0x80 or more goes through narrow_copy_mixed, which does
 * from there on what it would have done from the start. */
void narrow_copy_bounded(char *dst, size_t dst_size, const ProWchar *src)
{
    size_t used;

    if (dst_size == 0)
        return;
    used = copy_ascii_run(dst, dst_size - 1, src);
    dst[used] = '\0';
    if (src[used] >= 0x80 && used < dst_size - 1)
        narrow_copy_mixed(dst + used, dst_size - used, src + used);
}

int wide_compare_nocase(const ProWchar *a, const ProWchar *b)
{
    char narrow_a[NARROW_NAME_BUFFER_SIZE];
    char narrow_b[NARROW_NAME_BUFFER_SIZE];

    narrow_copy_bounded(narrow_a, sizeof narrow_a, a);
    narrow_copy_bounded(narrow_b, sizeof narrow_b, b);
    return compare_nocase(narrow_a, narrow_b);
}

int wide_equal_exact(const ProWchar *a, const ProWchar *b)
{
    int i;

    for (i = 0; i < PRO_NAME_SIZE; i++) {
        if (a[i] != b[i])
            return 0;
        if (a[i] == 0)
            return 1;
    }
    return 1;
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
