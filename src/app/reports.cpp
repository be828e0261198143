#include "app/form1.h"

namespace app {

void TForm1::PratiResults() {}

}  // namespace app
