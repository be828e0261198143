# Turns a --help text into man page source: the usage line (and its indented continuation
# lines) in bold, paragraphs filled by the formatter, and each two-column list
# ("  TERM   description") as tagged paragraphs.
#
# A list item starts with two blanks, its term and then two or more blanks before the
# description; a line that starts with more blanks continues the description above it.

function escape(text) {
  gsub(/\\/, "\\e", text)
  gsub(/-/, "\\-", text)
  if (text ~ /^[.']/) text = "\\&" text
  return text
}

# Paragraph breaks are written only before the next text, never at the end.
function paragraph() {
  if (wrote_text) pending_break = 1
}
function emit(line) {
  if (pending_break) print ".PP"
  pending_break = 0
  print line
  wrote_text = 1
}

/^Usage: / {
  sub(/^Usage: /, "")
  emit(".B " escape($0))
  in_usage = 1
  in_list = 0
  next
}
in_usage && /^  +[^ ]/ {
  sub(/^ +/, "")
  print ".B " escape($0)
  next
}
{ in_usage = 0 }
/^[ \t]*$/ {
  paragraph()
  in_list = 0
  next
}
/^  [^ ]/ && match($0, /[^ ]   *[^ ]/) {
  term = substr($0, 3, RSTART - 2)
  description = substr($0, RSTART + RLENGTH - 1)
  if (pending_break) { print ".PP"; pending_break = 0 }
  print ".TP"
  print ".B " escape(term)
  print escape(description)
  wrote_text = 1
  in_list = 1
  next
}
in_list && /^   / {
  sub(/^ +/, "")
  print escape($0)
  next
}
{
  if (in_list) pending_break = 1
  in_list = 0
  emit(escape($0))
}
