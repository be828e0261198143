// SPDX-License-Identifier: GPL-3.0-or-later
// One whole quiz per source format, as a teacher would export it from Moodle, built into a bank
// and read back with `dump`: the bank holds what the teacher wrote.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <sstream>

#include "bank/base64.h"
#include "bank/sha256.h"
#include "bankwriter/bank_writer.h"
#include "support/picture_files.h"
#include "tools/bank/bank_test_support.h"

namespace bank_test {
namespace {

using dbview_test::GifFile;
using dbview_test::TwoColourPicture;
using dbview_test::WrittenPicture;

// What one record of the bank must hold. The constructor lets a test leave out the pictures;
// descriptions are not among its arguments and are added with Described. A question with fewer
// than four answers fills the rest with empty texts and false.
struct ExpectedQuestion {
  ExpectedQuestion(std::string question_text, std::array<std::string, 4> answer_texts,
                   std::array<bool, 4> correct_flags,
                   std::array<std::string, 5> picture_values = {})
      : text(std::move(question_text)),
        answers(std::move(answer_texts)),
        correct(correct_flags),
        pictures(std::move(picture_values)) {}

  std::string text;
  // An unused answer is expected as an empty text in the record, whereas a missing picture or
  // description is expected as null.
  std::array<std::string, 4> answers;
  std::array<bool, 4> correct;
  std::array<std::string, 5> pictures;      // the picture value of "Image".."Image4"; empty: none
  std::array<std::string, 5> descriptions;  // "ImageAlt".."Image4Alt"; empty: none
};

// The question with the description of one of its pictures (0 the question's).
ExpectedQuestion Described(ExpectedQuestion question, int picture, std::string description) {
  // The question is taken by value and returned, so a call can wrap a question written in place
  // inside a list of expectations. The index must be from 0 to 4: it is not checked.
  question.descriptions[static_cast<std::size_t>(picture)] = std::move(description);
  return question;
}

// `dump` gives a picture as the length and SHA-256 of its stored value, not as its bytes, so the
// expected value is reduced in the same way. The cast picks one of the number types that a JSON
// value can be made from.
QJsonValue PictureJson(const std::string& value) {
  if (value.empty()) return QJsonValue::Null;
  return QJsonObject{{"length", static_cast<qint64>(value.size())},
                     {"sha256", QString::fromStdString(bank::Sha256Hex(value))}};
}

// with_descriptions: the bank has the fields of the pictures' descriptions (some question of it
// has one).
QJsonObject RecordValues(const ExpectedQuestion& question, bool with_descriptions) {
  // The keys are in capitals to match those that DumpedRecords returns. The comparison covers the
  // whole object, so a field missing here or an extra one in the record fails the test.
  QJsonObject values{{"QUESTION", QString::fromStdString(question.text)}};
  // Arrays count from 0 and field names from 1: answers[0] is ANSWER1 and correct[0] is A1CORRECT.
  for (int i = 0; i < 4; ++i) {
    const QString number = QString::number(i + 1);
    values["ANSWER" + number] = QString::fromStdString(question.answers[i]);
    values["A" + number + "CORRECT"] = question.correct[i];
  }
  // The question's picture has no number in its field name, so pictures[0] is IMAGE while
  // pictures[1] is IMAGE1, the picture of the first answer.
  values["IMAGE"] = PictureJson(question.pictures[0]);
  for (int i = 1; i < 5; ++i)
    values["IMAGE" + QString::number(i)] = PictureJson(question.pictures[i]);
  // Without descriptions in the bank the loop does not run, and the keys are absent altogether.
  // With them each record has all five, and a picture that has none is null.
  for (int i = 0; with_descriptions && i < 5; ++i) {
    const std::string& description = question.descriptions[static_cast<std::size_t>(i)];
    // Index 0 gives IMAGEALT and index 3 gives IMAGE3ALT.
    values["IMAGE" + (i == 0 ? QString() : QString::number(i)) + "ALT"] =
        description.empty() ? QJsonValue(QJsonValue::Null) : QString::fromStdString(description);
  }
  return values;
}

// The "values" of every record that `dump` lists, keyed by the field names in capitals (dump
// shows the names as stored; the program finds them whatever their case).
std::vector<QJsonObject> DumpedRecords(const std::string& table) {
  const CommandResult result = RunTool({"dump", table});
  // This cannot be an ASSERT, which returns without a value and so needs a void function. After a
  // failure the function goes on with whatever was printed.
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::vector<QJsonObject> records;
  std::istringstream lines(result.out);
  std::string line;
  std::getline(lines, line);  // the header
  // Each line after the header is one JSON object for one record, in the order of the table, which
  // is what lets ExpectBank compare by position.
  while (std::getline(lines, line)) {
    // A line that is not JSON gives an empty object instead of stopping here, and the comparison
    // with the expected record then fails.
    const QJsonObject values =
        QJsonDocument::fromJson(QByteArray::fromStdString(line)).object()["values"].toObject();
    QJsonObject upper;
    // Image1Alt becomes IMAGE1ALT, for example. Two fields that differ only in case would share
    // one key, and the later one would win.
    for (auto it = values.begin(); it != values.end(); ++it) upper[it.key().toUpper()] = *it;
    records.push_back(upper);
  }
  return records;
}

// Each test gets its own fixture, and so its own folder and pictures. A test writes its source,
// with any picture files it needs, into the folder and then calls ExpectBank once, which builds
// the bank, dumps it and compares both the records and the warnings.
class QuizRoundTripTest : public ::testing::Test {
 protected:
  // The pictures differ in format and size, so a picture stored with the wrong question shows up
  // as another length or hash. Expected hashes are worked out from these same bytes, so none has
  // to be written into the tests.
  QuizRoundTripTest()
      : map_(WrittenPicture(TwoColourPicture(12, 8), "png")),
        flag_(GifFile(6, 4, {1})),
        photo_(WrittenPicture(TwoColourPicture(16, 16), "jpeg")) {}

  // Builds the bank from the source and compares what dump reads with the expected questions.
  void ExpectBank(const std::string& source, const std::vector<ExpectedQuestion>& expected,
                  const std::string& expected_warnings) {
    const std::string bank = (folder_ / "bank.dbf").string();
    // No --format is given, so the tool has to tell the format from the source itself; the GIFT
    // and Aiken sources both end in .txt.
    const CommandResult result = RunTool({"build", source, "-o", bank});
    // An ASSERT here leaves just this method, not the test that called it, so a test must not rely
    // on the bank after the call.
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The whole error output is compared: an extra warning, another wording or another order fails
    // the test.
    EXPECT_EQ(result.err, expected_warnings);
    const std::vector<QJsonObject> records = DumpedRecords(bank);
    // The loop below indexes the records by the expected questions, so a different count has to
    // stop the comparison first.
    ASSERT_EQ(records.size(), expected.size());
    // One described picture anywhere gives every record the description fields. In the GIFT quiz
    // just the first question has one, yet the other four records must show null in theirs.
    const bool with_descriptions = std::ranges::any_of(expected, [](const ExpectedQuestion& q) {
      return std::ranges::any_of(q.descriptions, [](const std::string& d) { return !d.empty(); });
    });
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // The message numbers records from 1 and prints the dumped one as JSON, since a failed
      // comparison of two objects would not show its fields by itself.
      EXPECT_TRUE(records[i] == RecordValues(expected[i], with_descriptions))
          << "record " << i + 1 << ":\n"
          << QJsonDocument(records[i]).toJson().toStdString();
    }
  }

  // It holds the source, the picture files and the bank, so relative picture links can be tried
  // without touching other folders.
  TempFolder folder_;
  const std::string map_, flag_, photo_;
};

TEST_F(QuizRoundTripTest, Gift) {
  // The picture files must exist before the build. They lie under quiz/, beside the source,
  // because a link such as pics/map.png is followed from the folder of the source file.
  folder_.Write("quiz/pics/map.png", map_);
  folder_.Write("quiz/pics/flag.gif", flag_);
  const std::string source =
      folder_
          .Write("quiz/geography.txt",
                 "// question: 0  name: Switch category to $course$/top/Geography\n"
                 "$CATEGORY: $course$/top/Geography\n"
                 "\n"
                 "// question: 101  name: Rivers\n"
                 "::Rivers::[html]<p>Which river is the <strong>longest</strong>&nbsp;on this "
                 "map?</p><p><img src\\=\"pics/map.png\" alt\\=\"map\"></p>{\n"
                 "\t=Nile#Right.\n"
                 "\t~%25%Amazon#Close: it carries the most water.\n"
                 "\t~[plain]Thames & Severn\n"
                 "\t~Danube\n"
                 "}\n"
                 "\n"
                 "::Flag::Whose flag is this? <img src\\=\"pics/flag.gif\"> {=France ~Italy}\n"
                 "\n"
                 "::Equator::The equator crosses Brazil.{TRUE#Right.#It does.}\n"
                 "\n"
                 "::Water::[html]Which are true of H<sub>2</sub>O? {\n"
                 "\t~%50%It boils at 100 &deg;C at sea level.\n"
                 "\t~%50%It freezes at 0 &deg;C.\n"
                 "\t~%-100%It is a metal.\n"
                 "}\n"
                 "\n"
                 "::Capital::The capital of Italy is {=Rome ~Milan ~Turin} since 1871.\n")
          .string();
  ExpectBank(
      source,
      {
          Described({"Which river is the longest on this map?",
                     {"Nile", "Amazon", "Thames & Severn", "Danube"},
                     {true, false, false, false},
                     {bankwriter::PictureValue("png", map_)}},
                    0, "map"),
          {"Whose flag is this?",
           {"France", "Italy", "", ""},
           {true, false, false, false},
           {bankwriter::PictureValue("gif", flag_)}},
          {"The equator crosses Brazil.", {"True", "False", "", ""}, {true, false, false, false}},
          {"Which are true of H₂O?",
           {"It boils at 100 °C at sea level.", "It freezes at 0 °C.", "It is a metal.", ""},
           {true, true, false, false}},
          {"The capital of Italy is _____ since 1871.",
           {"Rome", "Milan", "Turin", ""},
           {true, false, false, false}},
      },
      source +
          ":5: warning: question \"Rivers\": the question: the markup <strong> is left out: "
          "a bank's texts are plain\n" +
          source +
          ":6: warning: question \"Rivers\": answer 1: the feedback \"Right.\" is left "
          "out: a bank has no feedback\n" +
          source +
          ":7: warning: question \"Rivers\": answer 2: the feedback \"Close: it carries "
          "the most water.\" is left out: a bank has no feedback\n" +
          source +
          ":5: warning: question \"Rivers\" has one right answer: answer 2 \"Amazon\" (25%) is "
          "stored as incorrect\n" +
          source +
          ":14: warning: question \"Equator\": the question: the wrong answer's feedback "
          "\"Right.\" is left out: a bank has no feedback\n" +
          source +
          ":14: warning: question \"Equator\": the question: the right answer's feedback "
          "\"It does.\" is left out: a bank has no feedback\n");
}

TEST_F(QuizRoundTripTest, Aiken) {
  // The photo lies in the same folder as the source, which names it without a path.
  folder_.Write("quiz/photo.jpg", photo_);
  // The three questions write their options differently: "A) ", "A. " and "A)" with no space. The
  // second has two right letters after ANSWER. The description of the photo runs over a line end,
  // so the tag has to be read across lines.
  const std::string source = folder_
                                 .Write("quiz/animals.txt",
                                        "Which animal is in the photo? <img src=\"photo.jpg\" "
                                        "alt=\"An animal\n  on a lawn\">\n"
                                        "A) A cat\n"
                                        "B) A dog\n"
                                        "C) A horse\n"
                                        "ANSWER: B\n"
                                        "\n"
                                        "Which of these are mammals?\n"
                                        "A. Whale\n"
                                        "B. Shark\n"
                                        "C. Bat\n"
                                        "D. Penguin\n"
                                        "ANSWER: A, C\n"
                                        "\n"
                                        "How many legs has a spider?\n"
                                        "A)6\n"
                                        "B)8\n"
                                        "ANSWER: B\n")
                                 .string();
  // The line break and the indentation inside the description shrink to one space, and the picture
  // tag leaves no space at the end of the question. The empty last argument means that the build
  // must print no warning at all.
  ExpectBank(source,
             {
                 Described({"Which animal is in the photo?",
                            {"A cat", "A dog", "A horse", ""},
                            {false, true, false, false},
                            {bankwriter::PictureValue("jpg", photo_)}},
                           0, "An animal on a lawn"),
                 {"Which of these are mammals?",
                  {"Whale", "Shark", "Bat", "Penguin"},
                  {true, false, true, false}},
                 {"How many legs has a spider?", {"6", "8", "", ""}, {false, true, false, false}},
             },
             "");
}

TEST_F(QuizRoundTripTest, MoodleXml) {
  // No picture file is written for this test: the bytes of both pictures have to come from the
  // base64 in the export, even for flags/fr.gif, which is named like a file on disk. CDATA keeps
  // &ndash; and &deg; from the XML reader, so they are decoded later, as HTML.
  const std::string source =
      folder_
          .Write(
              "export/quiz-Science-20240101.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<quiz>\n"
              "<!-- question: 0  -->\n"
              "  <question type=\"category\">\n"
              "    <category><text>$course$/top/Science</text></category>\n"
              "  </question>\n"
              "<!-- question: 7  -->\n"
              "  <question type=\"multichoice\">\n"
              "    <name><text>Map &amp; rivers</text></name>\n"
              "    <questiontext format=\"html\">\n"
              "      <text><![CDATA[<p dir=\"ltr\">Which river is shown &ndash; on the "
              "map?</p><p><img src=\"@@PLUGINFILE@@/river%20map.png\" alt=\"A river &amp; its "
              "delta\" width=\"12\" "
              "height=\"8\"></p>]]></text>\n"
              "      <file name=\"river map.png\" path=\"/\" encoding=\"base64\">" +
                  bank::EncodeBase64(map_) +
                  "</file>\n"
                  "    </questiontext>\n"
                  "    <generalfeedback format=\"html\"><text></text></generalfeedback>\n"
                  "    <defaultgrade>1.0000000</defaultgrade>\n"
                  "    <penalty>0.3333333</penalty>\n"
                  "    <hidden>0</hidden>\n"
                  "    <single>true</single>\n"
                  "    <shuffleanswers>true</shuffleanswers>\n"
                  "    <answernumbering>abc</answernumbering>\n"
                  "    <answer fraction=\"100\" format=\"html\">\n"
                  "      <text><![CDATA[<p>The Nile</p>]]></text>\n"
                  "      <feedback format=\"html\"><text>Right</text></feedback>\n"
                  "    </answer>\n"
                  "    <answer fraction=\"50\" format=\"html\">\n"
                  "      <text><![CDATA[<p>The Blue Nile</p>]]></text>\n"
                  "      <feedback format=\"html\"><text></text></feedback>\n"
                  "    </answer>\n"
                  "    <answer fraction=\"0\" format=\"html\">\n"
                  "      <text><![CDATA[<p>The Rhine &amp; the Main</p>]]></text>\n"
                  "      <feedback format=\"html\"><text></text></feedback>\n"
                  "    </answer>\n"
                  "  </question>\n"
                  "<!-- question: 8  -->\n"
                  "  <question type=\"truefalse\">\n"
                  "    <name><text>Boiling</text></name>\n"
                  "    <questiontext format=\"moodle_auto_format\">\n"
                  "      <text>Water boils at 90 &#176;C at sea level.</text>\n"
                  "    </questiontext>\n"
                  "    <answer fraction=\"0\" format=\"moodle_auto_format\">\n"
                  "      <text>true</text>\n"
                  "      <feedback format=\"html\"><text></text></feedback>\n"
                  "    </answer>\n"
                  "    <answer fraction=\"100\" format=\"moodle_auto_format\">\n"
                  "      <text>false</text>\n"
                  "      <feedback format=\"html\"><text></text></feedback>\n"
                  "    </answer>\n"
                  "  </question>\n"
                  "<!-- question: 9  -->\n"
                  "  <question type=\"multichoice\">\n"
                  "    <name><text>Gases</text></name>\n"
                  "    <questiontext format=\"html\">\n"
                  "      <text><![CDATA[Which are gases at 20&nbsp;&deg;C?]]></text>\n"
                  "    </questiontext>\n"
                  "    <single>false</single>\n"
                  "    <answer fraction=\"50\" format=\"html\"><text><![CDATA[CO<sub>2</sub>]]>"
                  "</text></answer>\n"
                  "    <answer fraction=\"50\" format=\"html\"><text><![CDATA[O<sub>2</sub>]]>"
                  "</text></answer>\n"
                  "    <answer fraction=\"-100\" format=\"html\"><text><![CDATA[H<sub>2</sub>O]]>"
                  "</text></answer>\n"
                  "    <answer fraction=\"-100\" format=\"html\"><text>Fe</text></answer>\n"
                  "  </question>\n"
                  "  <question type=\"multichoice\">\n"
                  "    <name><text>Old flag</text></name>\n"
                  "    <questiontext format=\"html\"><text>Whose flag?</text></questiontext>\n"
                  "    <image>flags/fr.gif</image>\n"
                  "    <image_base64>" +
                  bank::EncodeBase64(flag_) +
                  "</image_base64>\n"
                  "    <answer fraction=\"100\"><text>France</text></answer>\n"
                  "    <answer fraction=\"0\"><text>Italy</text></answer>\n"
                  "  </question>\n"
                  "</quiz>\n")
          .string();
  ExpectBank(
      source,
      {
          Described({"Which river is shown – on the map?",
                     {"The Nile", "The Blue Nile", "The Rhine & the Main", ""},
                     {true, false, false, false},
                     {bankwriter::PictureValue("png", map_)}},
                    0, "A river & its delta"),
          {"Water boils at 90 °C at sea level.",
           {"True", "False", "", ""},
           {false, true, false, false}},
          {"Which are gases at 20 °C?", {"CO₂", "O₂", "H₂O", "Fe"}, {true, true, false, false}},
          {"Whose flag?",
           {"France", "Italy", "", ""},
           {true, false, false, false},
           {bankwriter::PictureValue("gif", flag_)}},
      },
      source +
          ":8: warning: question \"Map & rivers\" has one right answer: answer 2 \"The "
          "Blue Nile\" (50%) is stored as incorrect\n");
}

}  // namespace
}  // namespace bank_test
