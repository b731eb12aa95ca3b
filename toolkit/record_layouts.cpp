// Compiles the record layout assertions with the toolkit, so that every build
// of the add-in checks them at its own target's layout.
#include "record_layouts.h"
