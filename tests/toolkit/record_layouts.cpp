// Compiles the record layout assertions: in the toolkit's test program, and on
// its own in the Windows builds, which have no test programs.
#include "record_layouts.h"
