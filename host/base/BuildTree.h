#pragma once

// Whether the program runs from its build tree rather than from an installed one: the
// build leaves a marker beside its programs that no install carries, so an installed
// copy of the very same program tells itself apart wherever it was moved to.
namespace BuildTree {

bool holdsProgram();

} // namespace BuildTree
