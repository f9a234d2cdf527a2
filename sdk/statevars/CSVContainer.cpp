#include "statevars/CSVContainer.h"

namespace Kst {

template class CSVContainer<signed char>;
template class CSVContainer<unsigned char>;
template class CSVContainer<short>;
template class CSVContainer<unsigned short>;
template class CSVContainer<int>;
template class CSVContainer<unsigned int>;
template class CSVContainer<float>;
template class CSVContainer<double>;
template class CSVContainer<OxaBlock>;
template class CSVContainer<OxaString>;
template class CSVContainer<long long>;
template class CSVContainer<unsigned long long>;
template class CSVContainer<OxaPercent>;

} // namespace Kst
