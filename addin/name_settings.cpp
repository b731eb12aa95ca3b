/* name_settings.cpp - the name-settings command of the "demo" menu: the four
 * names are asked for in turn in the message window, each prompt showing the
 * current value, and stored upper-cased. */
#include <string.h>

#include "commands.h"
#include "messages.h"
#include "name_settings.h"
#include "names.h"
#include "settings.h"
#include "table_count.h"

/* The working buffer of one name, 31 characters and the terminator; the host
 * is asked for as many characters. */
#define NAME_BUFFER_CHARS 32

/* What the host writes an entry into. */
#define READ_BUFFER_CHARS 260

/* One prompt line: the longest prompt (72 bytes of text) with a full 31-byte
 * value and the terminator, so that every prompt shows the whole value. */
#define PROMPT_LINE_SIZE 104

/* The four names in the order they are asked, each with its prompt. */
static const struct {
    char       *setting;
    const char *prompt;                 /* %s: the current value */
} name_prompts[] = {
    { layout_part_name,      "レイアウト部品の名前を入力してください[現在値 %s]:" },
    { layout_csys_name,      "レイアウト部品のデフォルト座標系の名前を入力してください[現在値 %s]:" },
    { subassembly_csys_name, "SUB-Assembly構成部品のデフォルト座標系の名前を入力してください[現在値 %s]:" },
    { part_csys_name,        "PART構成部品のデフォルト座標系の名前を入力してください[現在値 %s]:" },
};

/* The number of characters before the terminator among the first size, or
 * size when there is no terminator among them. */
static int wide_length_within(const ProWchar *text, int size)
{
    int n = 0;

    while (n < size && text[n] != 0)
        n++;
    return n;
}

int prompt_wstring_with_default(ProWchar *dst, const ProWchar *default_text, int max)
{
    ProWchar entry[READ_BUFFER_CHARS] = { 0 };
    int asked = max;
    ProError status;
    int length;

    /* The host writes at most the characters asked for and a terminator. */
    if (asked > READ_BUFFER_CHARS - 1)
        asked = READ_BUFFER_CHARS - 1;

    status = ProMessageStringRead(asked, entry);
    length = wide_length_within(entry, READ_BUFFER_CHARS);
    /* Taken only when it fits dst and every character of it has a narrow
     * form: a character replaced would make it name another model. */
    if (status == PRO_TK_NO_ERROR && length < max && length < READ_BUFFER_CHARS
        && wide_converts_whole(entry)) {
        wide_copy_via_narrow(dst, entry);
        return 1;
    }
    if (default_text == NULL)
        return 0;
    wide_copy_via_narrow(dst, default_text);
    return 1;
}

/* Shows the prompt with the setting's current value. */
static void show_prompt(const char *prompt, const char *value)
{
    char line[PROMPT_LINE_SIZE];

    message_format_line(line, sizeof line, prompt, value);
    message_show(line);
}

/* Stores the narrow form of name in the name field when it fits (at most 31
 * bytes); a longer one is refused and the field keeps its value. */
static void store_name(char *setting, const ProWchar *name)
{
    char narrow[NARROW_NAME_BUFFER_SIZE];   /* 31 characters take at most 93 bytes */
    size_t length;

    narrow_from_wide(narrow, name);
    length = strlen(narrow);
    if (length >= NAME_FIELD_SIZE)
        return;
    memset(setting, 0, NAME_FIELD_SIZE);
    memcpy(setting, narrow, length);
}

int name_settings_run(ProAppData app_data, int app_int)
{
    ProWchar name[NAME_BUFFER_CHARS];
    size_t i;

    (void)app_data; (void)app_int;

    for (i = 0; i < COUNT(name_prompts); i++) {
        char *setting = name_prompts[i].setting;

        show_prompt(name_prompts[i].prompt, setting);
        wide_from_narrow(name, setting);
        prompt_wstring_with_default(name, name, NAME_BUFFER_CHARS);
        store_name(setting, name);
        copy_to_upper(setting, setting);
    }
    return PRO_TK_NO_ERROR;
}
