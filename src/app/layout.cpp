/*
 * Looks up layout rows by scanning the table for an exact name.
 */
#include "app/layout.h"

namespace app {

const ControlLayout* FindControlLayout(std::string_view name) {
  for (const ControlLayout& control : kForm1Controls)
    if (control.name == name) return &control;
  return nullptr;
}

}  // namespace app
