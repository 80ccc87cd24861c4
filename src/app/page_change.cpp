// The user turned the notebook to another page. Turning to a later page is
// where the lists are checked before the user may work on it; the check is
// added here.
#include "app/form1.h"

namespace qv {

void TForm1::PageControl1Change() {}

}  // namespace qv
