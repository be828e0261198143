#include "app/assembly.h"

#include "app/form1.h"

namespace app {

std::optional<std::string> CheckPlanBounds(const TestState&, dbf::TDbf&) {
  return std::nullopt;
}

void TForm1::LabeledEdit1KeyDown(std::uint16_t, Qt::KeyboardModifiers) {}
void TForm1::btnStartClick() {}
void TForm1::Visibility() {}
void TForm1::ArrangeRandom() {}

}  // namespace app
