#include "app/form1.h"

namespace app {

void TForm1::ShowMemos() {}
void TForm1::btnNextClick() {}
void TForm1::btnBackClick() {}
void TForm1::Button1Click() {}
void TForm1::Button2Click() {}
void TForm1::ApplyMarking() {}

}  // namespace app
