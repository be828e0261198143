#include "app/startup.h"

#include "logic/unit1.h"

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterIconResource() {
  Q_INIT_RESOURCE(zorvikan);
}

namespace app {

void InitialiseMainUnit() {
  AnswerOrders();
}

void RegisterApplicationIcon() {
  RegisterIconResource();
}

QIcon ApplicationIcon() {
  return QIcon(kMainIconResource);
}

}  // namespace app
