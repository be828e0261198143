#include "app/form1.h"

namespace app {

void TForm1::Timer1Timer() {}

}  // namespace app
