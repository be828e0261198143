// Placeholder bodies so that dependent targets link while the engine is being written.
#include "dbf/dbf.h"

#include "dbf/blob_stream.h"

namespace dbf {

namespace {
[[noreturn]] void NotYet() {
  throw Exception("The table engine is not built yet");
}
std::string& ProgramFolderOverride() {
  static std::string folder;
  return folder;
}
}  // namespace

struct TDbf::Impl {
  std::string file_path, file_path_full, table_name;
  int level = 4;
  bool read_only = false, exclusive = false;
  std::vector<TFieldDef> field_defs;
  std::vector<std::unique_ptr<TField>> fields;
};

std::string ValueText(const CellValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  throw EVariantTypeCastError("Could not convert variant of type (Null) into type (String)");
}
bool ValueFlag(const CellValue& value) {
  if (const auto* flag = std::get_if<bool>(&value)) return *flag;
  throw EVariantTypeCastError("Could not convert variant of type (Null) into type (Boolean)");
}

TDbf::TDbf(std::string name) : name_(std::move(name)), impl_(std::make_unique<Impl>()) {}
TDbf::~TDbf() = default;
void TDbf::SetFilePath(const std::string& folder) {
  impl_->file_path = folder;
}
const std::string& TDbf::FilePath() const {
  return impl_->file_path;
}
const std::string& TDbf::FilePathFull() const {
  return impl_->file_path_full;
}
void TDbf::SetTableName(const std::string& name) {
  impl_->table_name = name;
}
const std::string& TDbf::TableName() const {
  return impl_->table_name;
}
void TDbf::SetTableLevel(int level) {
  impl_->level = level;
}
int TDbf::TableLevel() const {
  return impl_->level;
}
void TDbf::SetReadOnly(bool read_only) {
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
std::vector<TFieldDef>& TDbf::FieldDefs() {
  return impl_->field_defs;
}
std::string TDbf::TableFileName() const {
  return impl_->file_path_full + impl_->table_name;
}
std::string TDbf::MemoFileName() const {
  NotYet();
}
void TDbf::SetActive(bool) {
  NotYet();
}
bool TDbf::Active() const {
  return false;
}
void TDbf::GoToRecord(std::int32_t) {
  NotYet();
}
void TDbf::RereadCurrent() {
  NotYet();
}
std::int32_t TDbf::RecordTotal() {
  return 0;
}
std::int32_t TDbf::CurrentRecordNumber() const {
  return 0;
}
std::vector<std::int32_t> TDbf::ActiveRecordNumbers() {
  return {};
}
const std::vector<std::unique_ptr<TField>>& TDbf::Fields() const {
  return impl_->fields;
}
const TField* TDbf::FindField(std::string_view) const {
  return nullptr;
}
const TField& TDbf::FieldByName(std::string_view) const {
  NotYet();
}
bool TDbf::IsNull(const TField&) {
  NotYet();
}
CellValue TDbf::ValueOfField(std::string_view) {
  NotYet();
}
CellValue TDbf::FieldValue(const TField&) {
  NotYet();
}
TBlobHandle TDbf::OpenValueStream(const TField&) {
  NotYet();
}
void TDbf::Subscribe(TDataLink*) {}
void TDbf::Unsubscribe(TDataLink*) {}
void TDbf::DisableControls() {}
void TDbf::EnableControls() {}

std::string ProgramFolder() {
  return ProgramFolderOverride();
}
void SetProgramFolderForTesting(const std::string& folder) {
  ProgramFolderOverride() = folder;
}

}  // namespace dbf
