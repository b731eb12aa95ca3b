/* names.h - comparing, copying and upper-casing model and csys names. */
#ifndef DEMO_NAMES_H
#define DEMO_NAMES_H

#include "protk.h"

#define NARROW_NAME_BUFFER_SIZE 260     /* the narrow form of a name, terminator included */

/* Writes into dst (dst_size bytes) the narrow form of src, cut after the last
 * whole character that fits before the terminator. */
void narrow_copy_bounded(char *dst, size_t dst_size, const ProWchar *src);

/* 1 when every character of text has a narrow form, 0 when one of them would
 * be replaced in the conversion. */
int wide_converts_whole(const ProWchar *text);

/* 0 when a and b are equal apart from the case of a-z, non-zero otherwise.
 * Only a-z are folded, whatever the process's locale. */
int compare_nocase(const char *a, const char *b);

/* compare_nocase on the narrow forms of two wide names. */
int wide_compare_nocase(const ProWchar *a, const ProWchar *b);

/* 1 when a and b are equal character by character, letter case counting,
 * up to the terminator or PRO_NAME_SIZE characters; 0 otherwise. */
int wide_equal_exact(const ProWchar *a, const ProWchar *b);

/* Writes into dst the wide string src, converted to narrow and back; dst may be src. */
void wide_copy_via_narrow(ProWchar *dst, const ProWchar *src);

/* Writes into dst src with a-z upper-cased; dst may be src. */
void copy_to_upper(const char *src, char *dst);

#endif
