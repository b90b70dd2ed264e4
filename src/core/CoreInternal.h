#pragma once

// The headers that include this one are the core's own workings: the file
// format, the rule parser, the checks of a loaded structure, the mirror
// building. Only the core, its tests and the programs that work on the core
// alone may see them; the Qt layer reaches the model through the document's
// operations, so its build refuses them here.
#ifndef TESSEL_CORE_INTERNALS
#error "a core internal: outside the core, go through the document's operations"
#endif
