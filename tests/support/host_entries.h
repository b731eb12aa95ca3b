// A host entry of the function table by name, as the toolkit binds it.
#pragma once

#include <gtest/gtest.h>

#include "api.h"

// The entry of the stand-in host under this name, cast to its shape; a name
// the host does not offer fails the test and answers null.
template <class Fn>
Fn host_entry(const char *name) {
    void *address = host::resolve(name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<Fn>(address);
}
