/* table_count.h - the number of rows of a static table. */
#ifndef DEMO_TABLE_COUNT_H
#define DEMO_TABLE_COUNT_H

#define COUNT(table) (sizeof(table) / sizeof((table)[0]))

#endif
