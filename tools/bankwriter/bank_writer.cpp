#include "bankwriter/bank_writer.h"

namespace bankwriter {
TableWriter::TableWriter(int level, std::vector<FieldSpec> fields)
    : level_(level), fields_(std::move(fields)), layout_(MemoLayout::kCounted) {}
}  // namespace bankwriter
