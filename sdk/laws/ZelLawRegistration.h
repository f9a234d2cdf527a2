#pragma once

namespace Kst {

// Builds every Zel law with its tables, formats and validators and hands each
// to the law registry under its id and name. Runs once at model start.
void registerZelControlLaws();

} // namespace Kst
