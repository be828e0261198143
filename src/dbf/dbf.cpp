// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbf/dbf.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <unordered_set>

#include "dbf/blob_stream.h"
#include "dbf/cell_decoding.h"
#include "dbf/cursor.h"
#include "dbf/dbf_file.h"
#include "dbf/fields.h"
#include "dbf/file_access.h"
#include "dbf/file_names.h"
#include "formats/coding.h"
#include "formats/table_format.h"
#include "formats/text.h"

namespace dbf {

namespace {

// Opens a table, keeps one current record and turns its cells into values. Opening builds the
// file, the fields, the cursor and the record buffer in that order, then settles on a first
// record. Positioning fills the record buffer, from which field reads decode, and memo values go
// through one reusable buffer per field. Changes of position reach the subscribed links unless
// notifications are held back. Closing takes the open table apart but keeps the settings and the
// links.
constexpr const char* kActiveDataset = "Operation cannot be performed on an active dataset";
constexpr const char* kInactiveDataset = "Operation cannot be performed on an inactive dataset";

// Field names in the order of their upper-case forms (letters a to z folded), so that a lookup
// finds a name in any letter case.
struct NameLessIgnoringCase {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return std::ranges::lexicographical_compare(a, b, {}, AsUpperByte, AsUpperByte);
  }
  // Unsigned, so that bytes above 127 sort the same way whether or not the platform's char is
  // signed.
  static unsigned char AsUpperByte(char c) {
    return static_cast<unsigned char>(formats::AsciiUpper(c));
  }
};

// Being noreturn lets the visitors below end in a call to it without returning a value.
[[noreturn]] void ThrowCast(const char* from, const char* to) {
  throw EVariantTypeCastError(std::string("Could not convert variant of type (") + from +
                              ") into type (" + to + ")");
}

// Real numbers as text: the shortest form that reads back exactly, with "." whatever the
// locale.
std::string RealText(double value) {
  // The shortest form of a double takes at most 24 characters, so 32 are enough. For example, 0.1
  // gives "0.1" and 1.0 gives "1".
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc{} ? std::string(text, end) : std::string();
}

}  // namespace

std::string ValueText(const CellValue& value) {
  struct Visitor {
    std::string operator()(const CellNull&) const { ThrowCast("Null", "String"); }
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(bool flag) const { return flag ? "True" : "False"; }
    std::string operator()(std::int64_t number) const { return std::to_string(number); }
    std::string operator()(double number) const { return RealText(number); }
    std::string operator()(const CellDateTime& date) const {
      // A date becomes its plain day number, so one and a half days gives "1.5" and not a calendar
      // date.
      return RealText(date.days_since_1899);
    }
  };
  return std::visit(Visitor{}, value);
}

std::string ValueText(CellValue&& value) {
  // Only a string has a buffer worth taking over. The other kinds go to the overload above, which
  // builds new text or throws on null.
  if (auto* text = std::get_if<std::string>(&value)) return std::move(*text);
  return ValueText(static_cast<const CellValue&>(value));
}

// Numbers are true unless zero. Text must be "true" or "false" in any letter case, so even "1" or
// an empty string throws, as do null and dates.
bool ValueFlag(const CellValue& value) {
  struct Visitor {
    bool operator()(const CellNull&) const { ThrowCast("Null", "Boolean"); }
    bool operator()(const std::string& text) const {
      if (formats::EqualsIgnoringAsciiCase(text, "TRUE")) return true;
      if (formats::EqualsIgnoringAsciiCase(text, "FALSE")) return false;
      ThrowCast("String", "Boolean");
    }
    bool operator()(bool flag) const { return flag; }
    bool operator()(std::int64_t number) const { return number != 0; }
    bool operator()(double number) const { return number != 0; }
    bool operator()(const CellDateTime&) const { ThrowCast("Date", "Boolean"); }
  };
  return std::visit(Visitor{}, value);
}

struct TDbf::Impl {
  enum class FetchMode { kCurrent, kNext, kPrior };

  explicit Impl(TFileAccess& access)
      : files(access), file_path_full(WithTrailingSeparator(files.ProgramFolder())) {}

  // Must stay declared before file_path_full, whose initializer calls it, since members are
  // initialized in the order of declaration.
  TFileAccess& files;

  // Settings.
  std::string file_path;
  std::string file_path_full;
  std::string table_name;
  // Opening a table overwrites this with the level found in the file.
  int table_level = 4;
  bool read_only = false;
  bool exclusive = false;
  bool show_deleted = false;
  bool sequential_scan = false;
  std::vector<TFieldDef> field_defs;

  // The open table.
  std::unique_ptr<TDbfFile> file;
  std::unique_ptr<TDbfCursor> cursor;
  std::vector<std::unique_ptr<TField>> fields;
  // Indexed by FieldNo() - 1, like fields.
  std::vector<std::unique_ptr<TDbfBlobStream>> blobs;  // one per field, made on first request
  std::map<std::string, const TField*, NameLessIgnoringCase> fields_by_name;
  std::vector<std::uint8_t> record;  // the current record, deletion flag first
  bool has_record = false;
  // Meaningful only while has_record is true.
  std::int32_t current = 0;

  // Followers of the current record.
  std::vector<TDataLink*> links;
  int disable_count = 0;
  // Set when the record changed while notifications were disabled. It is a flag and not a count,
  // so several moves end in one notification.
  bool change_pending = false;

  bool Active() const { return file != nullptr; }

  void RequireActive() const {
    if (!Active()) throw EDatabaseError(kInactiveDataset);
  }

  // Checks by address that the field belongs to the table as now open, before the downcast. A
  // closed table has no fields, so this also throws then, and callers may use file once it has
  // returned.
  const TDbfField& OwnField(const TField& field) const {
    const int index = field.FieldNo() - 1;
    if (index < 0 || static_cast<std::size_t>(index) >= fields.size() ||
        fields[static_cast<std::size_t>(index)].get() != &field) {
      throw EDatabaseError("Field \"" + field.FieldName() + "\" is not a field of this table");
    }
    return static_cast<const TDbfField&>(field);
  }

  // Reads the record under the cursor; true when it is present and accepted (not deleted, or
  // deleted records are shown).
  bool ReadCursorRecord() {
    const std::int32_t number = cursor->PhysicalRecNo();
    // Number 0 needs its own test because IsPresent counts it as present, though it stands before
    // the first record.
    if (number == 0 || !cursor->IsPresent(number)) return false;
    // The buffer is overwritten even if the record is then rejected as deleted, so its contents
    // count only when has_record is set.
    file->ReadRecord(number, record);
    if (!show_deleted && !record.empty() && record[0] == formats::table_format::kDeletedFlag)
      return false;
    has_record = true;
    current = number;
    return true;
  }

  // Steps until a record is accepted, so a run of deleted records is passed over in one call.
  // kCurrent makes a single attempt and leaves the cursor where it is.
  bool Fetch(FetchMode mode) {
    for (;;) {
      if (mode == FetchMode::kNext && !cursor->Next()) return false;
      if (mode == FetchMode::kPrior && !cursor->Prior()) return false;
      if (ReadCursorRecord()) return true;
      if (mode == FetchMode::kCurrent) return false;
    }
  }

  // Record n, else the next active record after n, else the last active record, else none.
  void PositionOn(std::int32_t n) {
    // Cleared first, so that a search that finds nothing, or a read that throws, leaves no current
    // record.
    has_record = false;
    current = 0;
    cursor->SetPhysicalRecNo(n);
    if (Fetch(FetchMode::kCurrent)) return;
    cursor->SetPhysicalRecNo(n);
    // With five records and record 3 deleted, asking for 3 lands on 4. Asking for 0 finds the
    // first accepted record, since 0 itself is refused above.
    if (Fetch(FetchMode::kNext)) return;
    cursor->MoveAfterLast();
    // Searches backwards from the end. With five records and the last one deleted, asking for 5
    // lands on 4, and asking for 9 lands there too.
    if (Fetch(FetchMode::kPrior)) return;
    // Wipes the bytes of a deleted record that the search may have read last.
    std::fill(record.begin(), record.end(), 0);
  }

  bool IsLinked(TDataLink* link) const {
    return std::find(links.begin(), links.end(), link) != links.end();
  }

  // In subscription order; a link that unsubscribed meanwhile is skipped.
  template <typename Notify>
  void NotifyLinks(Notify notify) {
    // Works on a copy because a link may subscribe or unsubscribe links while being notified,
    // which would invalidate iterators into links. One added during the round is not told until
    // the next.
    const std::vector<TDataLink*> snapshot = links;
    for (TDataLink* link : snapshot) {
      if (IsLinked(link)) notify(*link);
    }
  }

  void RecordChanged() {
    if (disable_count > 0) {
      change_pending = true;
      return;
    }
    NotifyLinks([](TDataLink& link) { link.RecordChanged(); });
  }

  // The bytes of the field's value in the current record (a marked V or Q length applied).
  std::span<const std::uint8_t> Cell(const TDbfFieldDef& def) const {
    return ValueBytesOf(record, def, file->NullFlagsCell(record));
  }

  // Level 25: a set bit of the _NULLFLAGS cell marks the null-capable field of its number as
  // null.
  bool NullByFlags(const TDbfFieldDef& def) const {
    return NullFlagBit(file->NullFlagsCell(record), def.null_position);
  }

  // The block that holds the field's memo value, or nullopt, which the callers below treat as
  // null.
  std::optional<std::int32_t> BlockOf(const TDbfFieldDef& def) const {
    if (!has_record || NullByFlags(def)) return std::nullopt;
    return DecodeMemoBlock(Cell(def), def, file->Level());
  }

  // A refused value leaves the buffer empty and holding no block, and its error names the
  // record and the field.
  void ReadValue(TMemoFile& memo, std::int32_t block, const TDbfField& field,
                 TDbfBlobStream& stream) {
    try {
      memo.ReadMemoValue(block, stream);
    } catch (const EMemoValueTooLarge& error) {
      // Without this the buffer could keep the number of an earlier block, and a return to that
      // block would find it empty instead of reading the value.
      stream.SetSourceBlock(0);
      throw EMemoValueTooLarge("Record " + std::to_string(current) + ", field \"" +
                               field.FieldName() + "\": " + error.what());
    }
  }

  // Two handles for one field share the same buffer and position, so opening the field again
  // rewinds the first handle and may replace its bytes.
  TBlobHandle OpenValueStream(const TDbfField& field) {
    if (!field.IsBlob()) {
      throw EDatabaseError("Field \"" + field.FieldName() + "\" holds no memo or binary value");
    }
    auto& slot = blobs[static_cast<std::size_t>(field.FieldNo() - 1)];
    if (!slot) slot = std::make_unique<TDbfBlobStream>(&field);
    TDbfBlobStream& stream = *slot;
    stream.AddHolder();
    // The handle's constructor takes no hold itself, so AddHolder comes first. From here on the
    // handle gives the hold back, also when reading the value throws.
    TBlobHandle handle(&stream);
    if (const auto block = BlockOf(field.Def())) {
      // The buffer remembers which block it was filled from, so a repeated request for the same
      // block does no file read.
      if (*block != stream.SourceBlock()) {
        if (TMemoFile* memo = file->MemoFile()) {
          ReadValue(*memo, *block, field, stream);
        } else {
          stream.Clear();
        }
      }
      // Recorded only after the read has succeeded.
      stream.SetSourceBlock(*block);
    } else {
      stream.Clear();
      stream.SetSourceBlock(0);
    }
    stream.Seek(0);
    return handle;
  }

  CellValue FieldValue(const TDbfField& field) {
    const TDbfFieldDef& def = field.Def();
    if (!has_record || NullByFlags(def)) return CellNull{};
    if (field.IsBlob()) {
      // Tells a null from an empty value, since the stream would be empty in both cases.
      if (!BlockOf(def)) return CellNull{};
      const TBlobHandle value = OpenValueStream(field);
      const auto bytes = value->Bytes();
      // Copied out, because the shared buffer is reused for the field's value in the next record.
      return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    return DecodeScalarCell(Cell(def), def, file->Level());
  }

  // Decides a memo field from its block number alone, without reading the memo file. Other fields
  // are decoded in full.
  bool IsNull(const TDbfField& field) const {
    const TDbfFieldDef& def = field.Def();
    if (!has_record || NullByFlags(def)) return true;
    if (field.IsBlob()) return !BlockOf(def).has_value();
    // Qualified because the member of the same name hides the free function.
    return dbf::IsNull(DecodeScalarCell(Cell(def), def, file->Level()));
  }

  // The file's fields replace the declared definitions; a repeated name gets the suffix 2, 3,
  // ... until it is unique.
  void CreateFields() {
    std::vector<TFieldDef> defs;
    std::unordered_set<std::string> taken;
    const auto& file_fields = file->Fields();
    for (std::size_t i = 0; i < file_fields.size(); ++i) {
      const TDbfFieldDef& def = file_fields[i];
      std::string name = def.name;
      // Fields NAME, Name and name become NAME, Name2 and name3: the third finds both NAME and
      // NAME2 taken. Comparing upper-case forms matches the folding of fields_by_name, so no field
      // is dropped from that map.
      for (int suffix = 2; taken.contains(formats::AsciiUpper(name)); ++suffix) {
        name = def.name + std::to_string(suffix);
      }
      taken.insert(formats::AsciiUpper(name));
      // Only these types report a width as their size, and the rest get 0.
      const bool sized =
          def.field_type == ftString || def.field_type == ftBytes || def.field_type == ftUnknown;
      defs.push_back({name, def.field_type, sized ? def.width : 0, def.required});
      // Numbers start at 1 in descriptor order, which OwnField and the blobs index rely on.
      fields.push_back(CreateField(name, def, static_cast<int>(i) + 1));
    }
    field_defs = std::move(defs);
    blobs.resize(fields.size());
    for (const auto& field : fields) fields_by_name.emplace(field->FieldName(), field.get());
  }

  void Open() {
    // From this assignment on Active() is true, so a failure further down must go through Close to
    // make the table count as closed again.
    file = std::make_unique<TDbfFile>();
    try {
      file->Open(file_path_full + table_name, read_only, exclusive, files);
      file->SetReadAhead(sequential_scan);
      table_level = file->Level();
      CreateFields();
      // Cursor and record buffer must both exist before PositionOn, which uses them. Position 0
      // then leads to the first accepted record.
      cursor = std::make_unique<TDbfCursor>(*file);
      record.assign(file->RecordLength(), 0);
      PositionOn(0);
    } catch (...) {
      Close();
      throw;
    }
  }

  void Close() {
    // Goes first because each buffer was made with a pointer to its field. A buffer may still have
    // outside holders, so the table gives up its own hold instead of deleting it.
    for (auto& blob : blobs) TDbfBlobStream::ReleaseTableHold(std::move(blob));
    blobs.clear();
    // Holds plain pointers into fields, so it is emptied before them.
    fields_by_name.clear();
    fields.clear();
    // The cursor refers to the file and must not outlive it.
    cursor.reset();
    file.reset();
    record.clear();
    has_record = false;
    current = 0;
  }
};

TDbf::TDbf(std::string name) : TDbf(std::move(name), SystemFileAccess()) {}

TDbf::TDbf(std::string name, TFileAccess& files)
    : name_(std::move(name)), impl_(std::make_unique<Impl>(files)) {}

// Links are not told: whoever still follows a table that is being destroyed must have let go.
TDbf::~TDbf() {
  impl_->Close();
}

void TDbf::SetFilePath(const std::string& folder) {
  if (impl_->Active()) throw EDatabaseError(kActiveDataset);
  impl_->file_path = WithTrailingSeparator(folder);
  impl_->file_path_full =
      FullFolder(impl_->file_path, WithTrailingSeparator(impl_->files.ProgramFolder()));
}

const std::string& TDbf::FilePath() const {
  return impl_->file_path;
}
const std::string& TDbf::FilePathFull() const {
  return impl_->file_path_full;
}

void TDbf::SetTableName(const std::string& name) {
  TSplitName split = SplitTableName(name);
  // Comes before the name is stored, so on an open table a name with a folder throws and leaves
  // the old name in place.
  if (!split.folder.empty()) SetFilePath(split.folder);
  impl_->table_name = std::move(split.file);
}

const std::string& TDbf::TableName() const {
  return impl_->table_name;
}

void TDbf::SetTableLevel(int level) {
  if (level != 3 && level != 4 && level != 7 && level != 25) return;
  // Setting the level already in force is accepted on an open table too, because this test
  // precedes the check for it.
  if (level == impl_->table_level) return;
  if (impl_->Active()) throw EDatabaseError(kActiveDataset);
  impl_->table_level = level;
}

int TDbf::TableLevel() const {
  return impl_->table_level;
}
void TDbf::SetReadOnly(bool read_only) {
  // Read when a table is opened, so a change does not affect one that is already open.
  impl_->read_only = read_only;
}
bool TDbf::ReadOnly() const {
  return impl_->read_only;
}
void TDbf::SetExclusive(bool exclusive) {
  impl_->exclusive = exclusive;
}
bool TDbf::Exclusive() const {
  return impl_->exclusive;
}
void TDbf::SetShowDeleted(bool show) {
  // Takes effect at the next positioning, and a deleted record that is current stays so until
  // then.
  impl_->show_deleted = show;
}
bool TDbf::ShowDeleted() const {
  return impl_->show_deleted;
}
void TDbf::SetSequentialScan(bool on) {
  impl_->sequential_scan = on;
  if (impl_->Active()) impl_->file->SetReadAhead(on);
}
bool TDbf::SequentialScan() const {
  return impl_->sequential_scan;
}
std::vector<TFieldDef>& TDbf::FieldDefs() {
  return impl_->field_defs;
}

std::string TDbf::TableFileName() const {
  return impl_->file_path_full + impl_->table_name;
}

std::string TDbf::MemoFileName() const {
  // Follows the table level, which opening replaces with the file's own, so the name can change
  // from ".dbt" to ".fpt" on opening a level 25 table.
  return ChangeFileExt(TableFileName(), impl_->table_level == 25 ? ".fpt" : ".dbt");
}

void TDbf::SetActive(bool active) {
  if (active == impl_->Active()) return;
  if (active) {
    impl_->Open();
  } else {
    impl_->Close();
  }
  // Sent when the change is complete: links find the fields ready after opening and gone after
  // closing. If opening throws, nobody is told.
  impl_->NotifyLinks([active](TDataLink& link) { link.ActiveChanged(active); });
}

bool TDbf::Active() const {
  return impl_->Active();
}

void TDbf::GoToRecord(std::int32_t record_number) {
  impl_->RequireActive();
  // Going to the record that is already current neither reads nor notifies.
  if (record_number == CurrentRecordNumber()) return;
  impl_->PositionOn(record_number);
  impl_->RecordChanged();
}

// Also forgets the read windows of both files, so that the record and every value are read from
// the files again.
void TDbf::RereadCurrent() {
  impl_->RequireActive();
  // The window has to go before PositionOn, or the record could come from the bytes already in
  // memory.
  impl_->file->DropWindow();
  if (TMemoFile* memo = impl_->file->MemoFile()) memo->DropWindow();
  // If the record has been deleted meanwhile, the position moves on to a neighbour. Links are told
  // even if the number stays the same.
  impl_->PositionOn(CurrentRecordNumber());
  impl_->RecordChanged();
}

std::int32_t TDbf::RecordTotal() {
  return impl_->Active() ? impl_->file->RecordTotal() : 0;
}

std::int32_t TDbf::CurrentRecordNumber() const {
  return impl_->Active() && impl_->has_record ? impl_->current : 0;
}

std::vector<std::int32_t> TDbf::ActiveRecordNumbers() {
  if (!impl_->Active()) return {};
  return impl_->file->ActiveRecordNumbers();
}

const std::vector<std::unique_ptr<TField>>& TDbf::Fields() const {
  return impl_->fields;
}

const TField* TDbf::FindField(std::string_view name) const {
  // Searches with the string_view directly, without building a string, thanks to the transparent
  // comparison.
  const auto found = impl_->fields_by_name.find(name);
  return found == impl_->fields_by_name.end() ? nullptr : found->second;
}

const TField& TDbf::FieldByName(std::string_view name) const {
  if (const TField* field = FindField(name)) return *field;
  throw EDatabaseError(name_ + " : Field not found : \"" + std::string(name) + "\"");
}

bool TDbf::IsNull(const TField& field) {
  return impl_->IsNull(impl_->OwnField(field));
}

CellValue TDbf::ValueOfField(std::string_view name) {
  return FieldValue(FieldByName(name));
}

CellValue TDbf::FieldValue(const TField& field) {
  return impl_->FieldValue(impl_->OwnField(field));
}

TBlobHandle TDbf::OpenValueStream(const TField& field) {
  impl_->RequireActive();
  return impl_->OpenValueStream(impl_->OwnField(field));
}

THeaderFacts TDbf::HeaderFacts() const {
  impl_->RequireActive();
  const TDbfFile& file = *impl_->file;
  // As the file holds it now: the engine adjusts its own copy (record count, memo flag, index
  // flag).
  std::uint8_t fixed[formats::table_format::kFixedHeaderSize] = {};
  file.ReadAt(0, fixed, sizeof fixed);
  THeaderFacts facts;
  facts.version = fixed[formats::table_format::kVersionOffset];
  facts.level = file.Level();
  facts.update_year = fixed[formats::table_format::kDateOffset];
  facts.update_month = fixed[formats::table_format::kDateOffset + 1];
  facts.update_day = fixed[formats::table_format::kDateOffset + 2];
  facts.stated_record_count =
      formats::DecodeFixed32LE(fixed + formats::table_format::kRecordCountOffset);
  facts.header_length = file.HeaderLength();
  facts.record_length = file.RecordLength();
  facts.language_driver_id = fixed[formats::table_format::kLanguageDriverIdOffset];
  if (file.Level() == 7) {
    const std::vector<std::uint8_t>& header = file.Header();
    // Stops at the first NUL, at the end of the name's area or at the end of the header, whichever
    // comes first.
    for (std::size_t i = formats::table_format::kDriverNameOffset;
         i < formats::table_format::kDriverNameOffset + formats::table_format::kDriverNameSize &&
         i < header.size() && header[i] != 0;
         ++i) {
      facts.language_driver_name += static_cast<char>(header[i]);
    }
  }
  facts.code_page = file.FileCodePage();
  // Reported as false for level 25 whatever the byte holds.
  facts.production_index =
      fixed[formats::table_format::kProductionIndexOffset] != 0 && file.Level() != 25;
  if (const TMemoFile* memo = file.MemoFile()) {
    facts.memo_file = TMemoFileFacts{file.MemoFileName(), memo->IsOpen(), memo->BlockLength()};
  }
  return facts;
}

TFieldFacts TDbf::FieldFacts(const TField& field) const {
  const TDbfFieldDef& def = impl_->OwnField(field).Def();
  TFieldFacts facts;
  facts.stored_name = def.stored_name;
  // What CreateFields appended to make the name unique, such as "2" for Name2, and empty for an
  // unchanged name.
  facts.name_suffix = field.FieldName().substr(def.name.size());
  facts.type_letter = def.type_letter;
  facts.stored_width = def.stored_width;
  facts.decimals = def.decimals;
  facts.null_flags = field.FieldNo() - 1 == impl_->file->NullFlagsField();
  return facts;
}

bool TDbf::CurrentRecordDeleted() const {
  return impl_->Active() && impl_->has_record && !impl_->record.empty() &&
         impl_->record[0] == formats::table_format::kDeletedFlag;
}

std::optional<std::span<const std::uint8_t>> TDbf::RawCell(const TField& field) const {
  const TDbfFieldDef& def = impl_->OwnField(field).Def();
  // An empty span means no current record, while nullopt below means a null value, so this test
  // must come first.
  if (!impl_->has_record) return std::span<const std::uint8_t>();
  if (impl_->NullByFlags(def)) return std::nullopt;
  return impl_->Cell(def);
}

void TDbf::Subscribe(TDataLink* link) {
  // A null link or one already subscribed is ignored, so a single Unsubscribe is enough to end a
  // subscription.
  if (link != nullptr && !impl_->IsLinked(link)) impl_->links.push_back(link);
}

void TDbf::Unsubscribe(TDataLink* link) {
  std::erase(impl_->links, link);
}

void TDbf::DisableControls() {
  ++impl_->disable_count;
}

void TDbf::EnableControls() {
  // A surplus call does nothing and cannot drive the count below zero.
  if (impl_->disable_count == 0) return;
  // Calls nest: after two DisableControls the first EnableControls only lowers the count to 1, and
  // the second sends the pending notification.
  if (--impl_->disable_count == 0 && impl_->change_pending) {
    // Cleared before notifying, so that a change a link makes under its own DisableControls is
    // recorded anew and not wiped afterwards.
    impl_->change_pending = false;
    impl_->RecordChanged();
  }
}

}  // namespace dbf
