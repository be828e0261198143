/*
 * Gives every caller the same defaults object; concurrent first calls still construct it once.
 */
#include "dbf/globals.h"

namespace dbf {

TDbfGlobals& TDbfGlobals::Instance() {
  static TDbfGlobals globals;
  return globals;
}

}  // namespace dbf
