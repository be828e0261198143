// SPDX-License-Identifier: GPL-3.0-or-later
// The field objects that opening creates, one per field definition, of the class that belongs
// to its field type. Value lookups and the data-bound controls go through them.
#pragma once

#include <memory>
#include <string>

#include "dbf/dbf.h"
#include "dbf/field_def.h"

namespace dbf {

class TDbfField : public TField {
 public:
  TDbfField(std::string name, const TDbfFieldDef& def, int number)
      : TField(std::move(name), def.field_type, number), def_(&def) {}
  const TDbfFieldDef& Def() const { return *def_; }

 private:
  const TDbfFieldDef* def_;
};

class TStringField : public TDbfField {
  using TDbfField::TDbfField;
};
class TSmallintField : public TDbfField {
  using TDbfField::TDbfField;
};
class TIntegerField : public TDbfField {
  using TDbfField::TDbfField;
};
class TLargeintField : public TDbfField {
  using TDbfField::TDbfField;
};
class TFloatField : public TDbfField {
  using TDbfField::TDbfField;
};
class TDateField : public TDbfField {
  using TDbfField::TDbfField;
};
class TBooleanField : public TDbfField {
  using TDbfField::TDbfField;
};
class TMemoField : public TDbfField {
  using TDbfField::TDbfField;
};
// ftBlob and ftDBaseOle.
class TBlobField : public TDbfField {
  using TDbfField::TDbfField;
};
class TAutoIncField : public TDbfField {
  using TDbfField::TDbfField;
};
class TDateTimeField : public TDbfField {
  using TDbfField::TDbfField;
};
class TBCDField : public TDbfField {
  using TDbfField::TDbfField;
};
class TCurrencyField : public TDbfField {
  using TDbfField::TDbfField;
};
// ftBytes (the level 25 null flags and varbinary), and ftUnknown: a field of a type the engine
// does not know gives its raw bytes.
class TBytesField : public TDbfField {
  using TDbfField::TDbfField;
};

// REQUIRES: def outlives the field object.
std::unique_ptr<TDbfField> CreateField(std::string name, const TDbfFieldDef& def, int number);

}  // namespace dbf
