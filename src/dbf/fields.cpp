// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbf/fields.h"

namespace dbf {

// Builds the field object for a column, choosing by def.field_type and not by the type letter,
// because one letter can stand for different types: B is ftFloat at level 25 and ftBlob at other
// levels. The caller owns the result, which is never null.
std::unique_ptr<TDbfField> CreateField(std::string name, const TDbfFieldDef& def, int number) {
  switch (def.field_type) {
    case ftString:
      return std::make_unique<TStringField>(std::move(name), def, number);
    // An N or F column without decimals is sorted by stored width: 4 gives ftSmallint, 9
    // ftInteger, 10 ftLargeint.
    case ftSmallint:
      return std::make_unique<TSmallintField>(std::move(name), def, number);
    case ftInteger:
      return std::make_unique<TIntegerField>(std::move(name), def, number);
    case ftLargeint:
      return std::make_unique<TLargeintField>(std::move(name), def, number);
    case ftFloat:
      return std::make_unique<TFloatField>(std::move(name), def, number);
    case ftDate:
      return std::make_unique<TDateField>(std::move(name), def, number);
    case ftBoolean:
      return std::make_unique<TBooleanField>(std::move(name), def, number);
    case ftMemo:
      return std::make_unique<TMemoField>(std::move(name), def, number);
    case ftBlob:
    case ftDBaseOle:
      return std::make_unique<TBlobField>(std::move(name), def, number);
    case ftAutoInc:
      return std::make_unique<TAutoIncField>(std::move(name), def, number);
    case ftDateTime:
      return std::make_unique<TDateTimeField>(std::move(name), def, number);
    case ftBCD:
      return std::make_unique<TBCDField>(std::move(name), def, number);
    case ftCurrency:
      return std::make_unique<TCurrencyField>(std::move(name), def, number);
    case ftBytes:
    case ftUnknown:
      break;
  }
  // Also reached by a type with no case above, so a letter MapTypeLetter rejects still yields a
  // field.
  return std::make_unique<TBytesField>(std::move(name), def, number);
}

}  // namespace dbf
