#pragma once

namespace Kst {

// Builds every law of the Tormel family and hands each to the law registry
// under its id and name. Runs once at model start, before any definition
// file is read.
void registerTormelControlLaws();

} // namespace Kst
