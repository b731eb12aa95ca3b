// The stand-in host's entries by name, as the toolkit binds them.
#pragma once

#include <gtest/gtest.h>

#include "api.h"
#include "protk_host.h"

// The entry of the stand-in host under this name, cast to its shape; a name
// the host does not offer fails the test and answers null.
template <class Fn>
Fn host_entry(const char *name) {
    void *address = host::resolve(name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<Fn>(address);
}

// Every entry of the host that the toolkit binds, one member each, named as
// its function and of its host shape, resolved when the record is made: one
// member a line of protk_calls.def, then the entries of their own shape.
// Made after a function is withheld, the record fails the test for it.
struct HostEntries {
#define PROTK_CALL(name, params, args) \
    ProHost##name##Fn name = host_entry<ProHost##name##Fn>(#name);
#include "protk_calls.def"
#undef PROTK_CALL

#define OWN_SHAPE(name, type) type name = host_entry<type>(#name);
    OWN_SHAPE(ProMenubarMenuAdd, ProHostMenubarMenuAddFn)
    OWN_SHAPE(ProMenubarmenuPushbuttonAdd, ProHostMenubarmenuPushbuttonAddFn)
    OWN_SHAPE(ProMenuFileRegister, ProHostMenuFileRegisterFn)
    OWN_SHAPE(ProMenubuttonActionSet, ProHostMenubuttonActionSetFn)
    OWN_SHAPE(ProMessageDisplay, ProHostMessageDisplayFn)
    OWN_SHAPE(ProToolkitVersionSet, ProHostToolkitVersionSetFn)
#undef OWN_SHAPE
};
