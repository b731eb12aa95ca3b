/* settings.cpp - the settings' built-in values; never saved or read from a file. */
#include "settings.h"

/* Every byte after the initial text is zero. */
char layout_part_name[NAME_FIELD_SIZE]      = "LAYOUT";
char layout_csys_name[NAME_FIELD_SIZE]      = "CS0";
char subassembly_csys_name[NAME_FIELD_SIZE] = "CS0";
char part_csys_name[NAME_FIELD_SIZE]        = "CS0";

double rounding_scale = 0.1;            /* below 0.5: no rounding */
