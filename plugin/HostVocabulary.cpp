// The meta-object data of the host's registered enumerations, compiled into the plugin.
// A host need not export it, and this copy is built with hidden visibility so that it
// serves the plugin alone and never interposes on the host library's own.
#include "SharedConstants.h"

#include "moc_SharedConstants.cpp"
