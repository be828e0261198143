// SPDX-License-Identifier: GPL-3.0-or-later
// The table engine's file access with the program file placed in a folder of the test's choice,
// against which relative table folders resolve.
#pragma once

#include <string>
#include <utility>

#include "dbf/file_access.h"

namespace testing_support {

class ProgramFolderFiles : public dbf::TFileAccess {
 public:
  explicit ProgramFolderFiles(std::string folder) : folder_(std::move(folder)) {}
  std::string ProgramFolder() override { return folder_; }

 private:
  std::string folder_;
};

}  // namespace testing_support
