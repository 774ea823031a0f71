/*
 * Defines the interface's virtual destructor out of line, in the exporting library.
 */
#include "XmlParameterInterface.h"

XmlParameterInterface::~XmlParameterInterface() = default;
