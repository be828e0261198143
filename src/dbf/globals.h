// TDbfGlobals: the process-wide defaults of the engine, created once at first use.
#pragma once

#include <vector>

namespace dbf {

class TDbfGlobals {
 public:
  static TDbfGlobals& Instance();

  // The system's code pages. Text on this platform is UTF-8, which stands in for the ANSI code
  // page; the OEM code page is the DOS default.
  int AnsiCodePage() const { return 65001; }
  int OemCodePage() const { return 437; }
  // The code page used for files that state none.
  int DefaultCodePage() const { return default_code_page_; }
  void SetDefaultCodePage(int code_page) { default_code_page_ = code_page; }
  const std::vector<int>& InstalledCodePages() const { return installed_code_pages_; }
  // Read currency (Y) fields as ftBCD rather than ftCurrency.
  bool CurrencyAsBcd() const { return currency_as_bcd_; }
  void SetCurrencyAsBcd(bool on) { currency_as_bcd_ = on; }

 private:
  TDbfGlobals() = default;
  int default_code_page_ = 65001;
  std::vector<int> installed_code_pages_{65001, 437};
  bool currency_as_bcd_ = true;
};

}  // namespace dbf
