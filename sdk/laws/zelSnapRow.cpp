#include "laws/zelSnapRow.h"

namespace Kst {

const zelSnapTable zelEmptySnapTable;

} // namespace Kst
