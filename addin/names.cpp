/* names.cpp - name operations that fold only a-z, whatever the process's locale:
 * every byte of an EUC-JP character is 0x80 or above and stays as it is. */
#include "names.h"

/* The longest wide text whose narrow form surely fits the narrow buffer: an
 * EUC-JP character takes at most three bytes. */
#define WIDE_NAME_LIMIT ((NARROW_NAME_BUFFER_SIZE - 1) / 3)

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

/* Converts src to narrow into a buffer of NARROW_NAME_BUFFER_SIZE bytes. Names
 * are far shorter; a longer text is converted only as far as it surely fits. */
static void narrow_name(char *narrow, const ProWchar *src)
{
    ProWchar bounded[WIDE_NAME_LIMIT + 1];
    int n;

    for (n = 0; n < WIDE_NAME_LIMIT && src[n] != 0; n++)
        bounded[n] = src[n];
    bounded[n] = 0;
    narrow_from_wide(narrow, bounded);
}

int wide_compare_nocase(const ProWchar *a, const ProWchar *b)
{
    char narrow_a[NARROW_NAME_BUFFER_SIZE];
    char narrow_b[NARROW_NAME_BUFFER_SIZE];

    narrow_name(narrow_a, a);
    narrow_name(narrow_b, b);
    return compare_nocase(narrow_a, narrow_b);
}

/* The narrow copy is complete before dst is written, so dst may be src. */
void wide_copy_via_narrow(ProWchar *dst, const ProWchar *src)
{
    char narrow[NARROW_NAME_BUFFER_SIZE];

    narrow_name(narrow, src);
    wide_from_narrow(dst, narrow);
}

/* Each byte is read before its own position is written, so dst may be src. */
void copy_to_upper(const char *src, char *dst)
{
    for (; *src != '\0'; src++, dst++)
        *dst = (char)fold((unsigned char)*src);
    *dst = '\0';
}
