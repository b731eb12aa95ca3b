/* name_settings.h - reading a name typed in the message window. */
#ifndef DEMO_NAME_SETTINGS_H
#define DEMO_NAME_SETTINGS_H

#include "protk.h"

/* Asks the host for at most max characters and writes what was typed into
 * dst, which holds max wide characters, the terminator included. A read that
 * brings no text (any status but 0), a text of max characters or more,
 * which dst cannot hold, or a text with a character that has no narrow form,
 * which would come back replaced, is met by the default: dst gets a copy of it (dst
 * may be the default's own buffer) and the result is 1. Without a default the
 * result is 0 and dst is left as it was. A text taken is copied through the
 * narrow encoding, unchanged otherwise, even an empty one; the result is 1.
 * The host is never asked for more than the 259 characters that the read
 * buffer holds; a name is asked for with a max of 32. */
int prompt_wstring_with_default(ProWchar *dst, const ProWchar *default_text, int max);

#endif
