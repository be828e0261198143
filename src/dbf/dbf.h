// SPDX-License-Identifier: GPL-3.0-or-later
// TDbf: the table component. It holds the settings of one dBase table, opens the table file and
// its memo file for reading, keeps the current record and gives the values of its fields.
//
// This header is the engine's public face: the picture and text boxes, the test logic and the
// bank tools use only what is declared here (and in errors.h / blob_stream.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dbf/errors.h"
#include "dbf/inspection.h"

namespace dbf {

// Field types of the engine, one per type letter of the table file.
enum class TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftLargeint,
  ftFloat,
  ftDate,
  ftBoolean,
  ftMemo,
  ftBlob,
  ftDBaseOle,
  ftAutoInc,
  ftDateTime,
  ftBCD,
  ftCurrency,
  ftBytes,
};
using enum TFieldType;

// A field of the open table (one per descriptor, in descriptor order).
class TField {
 public:
  virtual ~TField() = default;
  const std::string& FieldName() const { return name_; }
  TFieldType DataType() const { return type_; }
  int FieldNo() const { return number_; }  // 1-based, descriptor order
  // Memo, binary and OLE fields keep their value in the memo file.
  bool IsBlob() const { return type_ == ftMemo || type_ == ftBlob || type_ == ftDBaseOle; }

 protected:
  TField(std::string name, TFieldType type, int number)
      : name_(std::move(name)), type_(type), number_(number) {}

 private:
  std::string name_;
  TFieldType type_;
  int number_;
};

// A field definition declared before opening (replaced by the file's fields on open).
struct TFieldDef {
  std::string Name;
  TFieldType DataType = ftUnknown;
  int Size = 0;
  bool Required = false;
};

// The value of a field of the current record.
struct CellNull {};
struct CellDateTime {
  double days_since_1899 = 0;  // the runtime's date-time value
};
using CellValue = std::variant<CellNull, std::string, bool, std::int64_t, double, CellDateTime>;

// Text of a value; throws EVariantTypeCastError
// "Could not convert variant of type (Null) into type (String)" on null.
std::string ValueText(const CellValue& value);
// The same, taking the text out of a value that is not needed afterwards.
std::string ValueText(CellValue&& value);
// Flag of a value; throws EVariantTypeCastError "... (Null) into type (Boolean)" on null.
bool ValueFlag(const CellValue& value);
inline bool IsNull(const CellValue& value) {
  return std::holds_alternative<CellNull>(value);
}

// Receives the table's notifications. Links are notified in the order they subscribed; an
// exception thrown by one link leaves the later links un-notified and passes out of the
// operation that caused the notification.
class TDataLink {
 public:
  virtual ~TDataLink() = default;
  // The table was opened or closed.
  virtual void ActiveChanged(bool active) = 0;
  // The current record changed, or was read again.
  virtual void RecordChanged() = 0;
};

class TDbfBlobStream;
class TDbfFile;

// A holder of a field's value buffer. Releases its hold when destroyed.
class TBlobHandle {
 public:
  TBlobHandle() = default;
  explicit TBlobHandle(TDbfBlobStream* stream) : stream_(stream) {}
  TBlobHandle(TBlobHandle&& other) noexcept : stream_(other.stream_) { other.stream_ = nullptr; }
  TBlobHandle& operator=(TBlobHandle&& other) noexcept;
  TBlobHandle(const TBlobHandle&) = delete;
  TBlobHandle& operator=(const TBlobHandle&) = delete;
  ~TBlobHandle();
  TDbfBlobStream* operator->() const { return stream_; }
  TDbfBlobStream& operator*() const { return *stream_; }

 private:
  TDbfBlobStream* stream_ = nullptr;
};

class TFileAccess;

class TDbf {
 public:
  // Every file of the table is reached through files (file_access.h), which must outlive the
  // table; the system's by default.
  explicit TDbf(std::string name = "Dbf1");
  TDbf(std::string name, TFileAccess& files);
  ~TDbf();
  TDbf(const TDbf&) = delete;
  TDbf& operator=(const TDbf&) = delete;

  const std::string& Name() const { return name_; }

  // Settings. FilePath/TableLevel changes fail with EDatabaseError
  // "Operation cannot be performed on an active dataset" while open.
  void SetFilePath(const std::string& folder);
  const std::string& FilePath() const;
  const std::string& FilePathFull() const;     // absolute, ends with '/'
  void SetTableName(const std::string& name);  // a folder part goes to SetFilePath
  const std::string& TableName() const;
  void SetTableLevel(int level);  // 3, 4, 7, 25; other values ignored
  int TableLevel() const;
  void SetReadOnly(bool read_only);
  bool ReadOnly() const;
  void SetExclusive(bool exclusive);
  bool Exclusive() const;
  // Deleted records are skipped by positioning unless shown (default: not shown).
  void SetShowDeleted(bool show);
  bool ShowDeleted() const;
  // For walking the records in file order (the dump, the check): positioning then reads the
  // table file in windows of many records (TPagedFile's read window) instead of one read per
  // record. Records appended by another program are still found; a record that another program
  // changes after its window was read keeps its old bytes until the scan reaches the next
  // window (RereadCurrent reads it again). Off by default: the test's window reads the record
  // from the file at every positioning.
  void SetSequentialScan(bool on);
  bool SequentialScan() const;
  std::vector<TFieldDef>& FieldDefs();

  // Full path of the table file and of its memo file as the name rules build them.
  std::string TableFileName() const;
  std::string MemoFileName() const;

  // Opening and closing. Open() does nothing when already open.
  void SetActive(bool active);
  bool Active() const;
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }

  // Positioning. REQUIRES nothing: a closed table throws EDatabaseError
  // "Operation cannot be performed on an inactive dataset".
  void GoToRecord(std::int32_t record_number);
  void RereadCurrent();
  std::int32_t RecordTotal();                // deleted records counted; 0 when closed
  std::int32_t CurrentRecordNumber() const;  // 0 when closed or empty
  // Physical numbers of the records not marked deleted, in file order.
  std::vector<std::int32_t> ActiveRecordNumbers();

  // Fields of the open table.
  const std::vector<std::unique_ptr<TField>>& Fields() const;
  const TField* FindField(std::string_view name) const;  // nullptr when absent
  // Throws EDatabaseError "Dbf1 : Field not found : "<name>"".
  const TField& FieldByName(std::string_view name) const;
  bool IsNull(const TField& field);
  CellValue ValueOfField(std::string_view name);
  CellValue FieldValue(const TField& field);

  // The value buffer of a memo or binary field of the current record, position 0.
  TBlobHandle OpenValueStream(const TField& field);

  // The table as stored (inspection.h), for tools that show any table. REQUIRES: open.
  THeaderFacts HeaderFacts() const;
  TFieldFacts FieldFacts(const TField& field) const;
  // Whether the current record carries the deletion flag; false when there is none.
  bool CurrentRecordDeleted() const;
  // The bytes of the field's cell in the current record (a level 25 V or Q value cut to the
  // length its _NULLFLAGS bit marks); nullopt when the record's _NULLFLAGS marks the field null.
  // Empty when there is no current record. Valid until the next positioning.
  std::optional<std::span<const std::uint8_t>> RawCell(const TField& field) const;

  // Display controls that follow the current record. A link must unsubscribe before the table
  // is destroyed; destroying the table notifies nobody.
  void Subscribe(TDataLink* link);
  void Unsubscribe(TDataLink* link);
  // While disabled (counted), positioning notifies nobody; the last EnableControls sends one
  // RecordChanged when the record changed in between.
  void DisableControls();
  void EnableControls();

 private:
  struct Impl;
  std::string name_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dbf
