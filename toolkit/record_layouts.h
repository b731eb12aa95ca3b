// The records that the host reads from the add-in's memory, laid out as the
// host expects on each target, checked in every build of the add-in, which
// compiles record_layouts.cpp with the toolkit.
//
//   value-data record   4-byte type, 8-byte value: the value at offset 8 and
//                       16 bytes in all on Windows (32 and 64 bit) and on
//                       64-bit Linux; 32-bit Linux GCC aligns a double in a
//                       record to 4, so there the value is at 4, 12 in all.
//   selection functions four pointer-sized slots.
//   component path      the owner, 25 ids and their count.
#pragma once

#include <cstddef>
#include <type_traits>

#include "protk.h"

namespace record_layouts {

constexpr std::size_t pointer = sizeof(void *);

#if defined(_WIN32) || defined(__x86_64__)
constexpr std::size_t value_offset = 8;
#elif defined(__i386__)
constexpr std::size_t value_offset = 4;
#else
#error "no record layout is known for this target"
#endif

static_assert(pointer == 4 || pointer == 8, "a 32-bit or 64-bit target");
static_assert(std::is_standard_layout_v<ProValueData>);
static_assert(sizeof(ProValueDataType) == 4, "the value's type is 4 bytes");
static_assert(offsetof(ProValueData, type) == 0);
static_assert(sizeof(ProValueData::v) == 8, "the value is 8 bytes, a double or a pointer");
static_assert(offsetof(ProValueData, v) == value_offset);
static_assert(sizeof(ProValueData) == value_offset + 8);

static_assert(std::is_standard_layout_v<ProSelFunctions>);
static_assert(sizeof(ProSelFunctions) == 4 * pointer);
static_assert(offsetof(ProSelFunctions, pre_filter) == 0 * pointer);
static_assert(offsetof(ProSelFunctions, post_filter) == 1 * pointer);
static_assert(offsetof(ProSelFunctions, post_selact) == 2 * pointer);
static_assert(offsetof(ProSelFunctions, app_data) == 3 * pointer);

static_assert(std::is_standard_layout_v<ProAsmcomppath>);
static_assert(PRO_MAX_ASSEM_LEVEL == 25);
static_assert(offsetof(ProAsmcomppath, owner) == 0);
static_assert(offsetof(ProAsmcomppath, comp_id_table) == pointer);
static_assert(offsetof(ProAsmcomppath, table_num) == pointer + 25 * sizeof(int));
static_assert(sizeof(ProAsmcomppath) ==
              (pointer + 26 * sizeof(int) + pointer - 1) / pointer * pointer);

}  // namespace record_layouts
