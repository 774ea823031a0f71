/*
 * Defines the transport interface's virtual destructor out of line.
 */
#include "CommandTransport.h"

CommandTransport::~CommandTransport() = default;
