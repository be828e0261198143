// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the window tests: a main window created with fake services in the scratch folder
// of folder_test_support.h.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/form1.h"
#include "support/qt_test_main.h"
#include "logic/folder_test_support.h"
#include "toolkit/clock.h"
#include "toolkit/random.h"

namespace app::testing {

// The window tests run in the scratch folder of ScratchFolderTest with a main window created there
// with fake services.
class WindowTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    testing_support::TestReporter().Clear();
  }
  void TearDown() override {
    form_.reset();
    ScratchFolderTest::TearDown();
  }

  TForm1& CreateForm() {
    form_ = std::make_unique<TForm1>(
        Services{&clock_, &random_, [this](int exit_code) { exit_codes_.push_back(exit_code); }, "",
                 &engine_files_});
    return *form_;
  }

  const std::vector<std::string>& Messages() const {
    return testing_support::TestReporter().messages();
  }

  // Names of the window's controls that would be seen if the window were on screen.
  std::vector<std::string> VisibleControls() const {
    std::vector<std::string> names;
    for (QWidget* child : form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isVisibleTo(form_.get()))
        names.push_back(child->objectName().isEmpty() ? "(unnamed)"
                                                      : child->objectName().toStdString());
    return names;
  }

  toolkit::FakeClock clock_;
  toolkit::ScriptedRandom random_{{1}};
  std::vector<int> exit_codes_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace app::testing
