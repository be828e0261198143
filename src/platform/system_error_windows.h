// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows system's error codes as the generic codes that the program compares with.
#pragma once

#include <system_error>

namespace platform {

// GetLastError() translated: the codes the program tells apart become their std::errc
// counterparts; any other keeps its Windows number in the system category.
std::error_code LastSystemError();
std::error_code TranslateSystemError(unsigned long code);

}  // namespace platform
