/* settings.h - the add-in's five settings, held from load to unload. */
#ifndef DEMO_SETTINGS_H
#define DEMO_SETTINGS_H

#define NAME_FIELD_SIZE 32              /* at most 31 bytes of text and the terminator */

/* Names are narrow (EUC-JP), upper case, terminated within their field. */
extern char layout_part_name[NAME_FIELD_SIZE];       /* the layout part */
extern char layout_csys_name[NAME_FIELD_SIZE];       /* its reference coordinate system */
extern char subassembly_csys_name[NAME_FIELD_SIZE];  /* default csys of a sub-assembly */
extern char part_csys_name[NAME_FIELD_SIZE];         /* default csys of any other component */

/* Rounding steps per unit for the offsets of a new coordinate system:
 * 0.5 or more rounds to multiples of 1/rounding_scale, less leaves them. */
extern double rounding_scale;

#endif
