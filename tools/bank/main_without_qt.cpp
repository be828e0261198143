// zorvikan-bank built without Qt (the Windows build of the parts without Qt): the commands that
// need no Qt, dump and results; the others say that this build lacks them.
#include "bank/command_line.h"

int main(int argc, char** argv) {
  return bank::RunProgram(argc, argv);
}
