// The calculation page: the conversion and considered-alternatives choices,
// the three methods and the report. Its handlers are wired here.
#include "app/form1.h"

namespace qv {

void TForm1::wireCalculationPage() {}

}  // namespace qv
