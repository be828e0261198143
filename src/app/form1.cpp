// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1's creation from the layout, its start-up (the configuration files, the question table)
// and its closing.
#include "app/form1.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <string>
#include <vector>

#include "app/binding.h"
#include "app/layout.h"
#include "app/startup.h"
#include "dbf/file_access.h"
#include "dbview/db_image.h"
#include "dbview/db_memo.h"
#include "logic/assembly.h"
#include "logic/configuration.h"
#include "logic/preview.h"
#include "logic/result_saving.h"
#include "toolkit/error_box.h"

namespace app {
namespace {

// Made on first use and kept until the program ends, so the address stored in services_ outlives
// the window.
toolkit::Clock& DefaultClock() {
  static toolkit::SystemClock clock;
  return clock;
}

toolkit::RandomSource& DefaultRandom() {
  static toolkit::SystemRandom random;
  return random;
}

// Changes only the size in a copy of the control's font. The size must be above zero, so callers
// with a layout row filter out kWindowFont, which is 0.
void SetFontPixels(QWidget& control, int pixels) {
  QFont font = control.font();
  font.setPixelSize(pixels);
  control.setFont(font);
}

// kDefault would come out as an arrow here, so ApplyMemoLayout tests for it first and leaves such
// a memo its own pointer.
Qt::CursorShape ToQtCursor(CursorShape shape) {
  return shape == CursorShape::kText ? Qt::IBeamCursor : Qt::ArrowCursor;
}

// The settings every kind shares: name, place, size, font, focus, enabled, shown.
void ApplyCommonLayout(QWidget& control, const ControlLayout& row) {
  control.setObjectName(QString::fromUtf8(row.name.data(), std::ssize(row.name)));
  if (row.font_pixels != kWindowFont) SetFontPixels(control, row.font_pixels);
  // The control can still be focused with the mouse, but the Tab key passes it by.
  if (!row.tab_stop) control.setFocusPolicy(Qt::ClickFocus);
  control.setEnabled(row.enabled);
  control.setVisible(row.visible);
}

void ApplyGeometry(QWidget& control, const ControlLayout& row) {
  control.setGeometry(row.left, row.top, row.width, row.height);
}

void ApplyMemoLayout(toolkit::TMemo& memo, const ControlLayout& row) {
  ApplyCommonLayout(memo, row);
  if (row.font_pixels != kWindowFont) memo.SetFontPixelHeight(row.font_pixels);
  memo.SetText(std::string(row.text));
  memo.SetReadOnly(row.read_only);
  memo.SetScrollBars(row.scroll_bars);
  memo.SetWordWrap(true);
  // The text area is the viewport, a child widget with its own pointer shape, so the shape is set
  // there and not on the memo.
  if (row.cursor != CursorShape::kDefault) memo.viewport()->setCursor(ToQtCursor(row.cursor));
  ApplyGeometry(memo, row);
}

}  // namespace

// --- Creating the controls from the layout, one overload per kind.

void TForm1::Place(toolkit::TLabeledEdit*& control, std::string_view name) {
  const ControlLayout& row = LayoutRow(name, kLabeledEdit);
  control = new toolkit::TLabeledEdit(this);
  ApplyCommonLayout(*control, row);
  toolkit::TLabel& label = *control->EditLabel();
  label.setObjectName(control->objectName() + "Label");
  label.SetCaption(std::string(row.text));  // sized to its caption, like every label
  ApplyGeometry(*control, row);
  control->PlaceLabel();
}

void TForm1::Place(toolkit::TMemo*& control, std::string_view name) {
  const ControlLayout& row = LayoutRow(name, kMemo);
  control = new toolkit::TMemo(this);
  ApplyMemoLayout(*control, row);
}

void TForm1::Place(dbview::TDBMemo*& control, std::string_view name) {
  const ControlLayout& row = LayoutRow(name, kDBMemo);
  control = new dbview::TDBMemo(this);
  ApplyMemoLayout(*control, row);
  control->SetDataSource(&Dbf1);
  control->SetDataField(std::string(row.data_field));
}

void TForm1::Place(dbview::TDBImage*& control, std::string_view name) {
  const ControlLayout& row = LayoutRow(name, kDBImage);
  control = new dbview::TDBImage(this);
  ApplyCommonLayout(*control, row);
  // Picture rows keep tab_stop true, so the common settings leave the focus policy alone; this
  // keeps the box from taking focus by Tab or click.
  control->setFocusPolicy(Qt::NoFocus);
  control->SetCenter(row.center);
  control->SetProportional(row.proportional);
  control->SetPreparedPictures(&prepared_pictures_);
  control->SetDataSource(&Dbf1);
  control->SetDataField(std::string(row.data_field));
  ApplyGeometry(*control, row);
}

void TForm1::Place(toolkit::TButton*& control, std::string_view name) {
  const ControlLayout& row = LayoutRow(name, kButton);
  control = new toolkit::TButton(this);
  ApplyCommonLayout(*control, row);
  control->SetCaption(std::string(row.text));
  ApplyGeometry(*control, row);
}

void TForm1::Place(toolkit::TCheckBox*& control, std::string_view name) {
  const ControlLayout& row = LayoutRow(name, kCheckBox);
  control = new toolkit::TCheckBox(this);
  ApplyCommonLayout(*control, row);
  ApplyGeometry(*control, row);
  control->SetDesignSize(QSize(row.width, row.height));  // sized to its caption from here on
  control->SetCaption(std::string(row.text));
  // Locked for the review, its caption ("correct answer") is still read as well as ever.
  QPalette palette = control->palette();
  palette.setColor(QPalette::Disabled, QPalette::WindowText,
                   palette.color(QPalette::Active, QPalette::WindowText));
  control->setPalette(palette);
}

void TForm1::Place(toolkit::TEdit*& control, std::string_view name) {
  const ControlLayout& row = LayoutRow(name, kEdit);
  control = new toolkit::TEdit(this);
  ApplyCommonLayout(*control, row);
  control->SetText(std::string(row.text));
  control->setReadOnly(row.read_only);
  ApplyGeometry(*control, row);
}

void TForm1::Place(toolkit::TLabel*& control, std::string_view name) {
  const ControlLayout& row = LayoutRow(name, kLabel);
  control = new toolkit::TLabel(this);
  ApplyCommonLayout(*control, row);
  control->setFocusPolicy(Qt::NoFocus);
  control->SetCaption(std::string(row.text));
  if (row.font_color != toolkit::clNone) control->SetFontColor(row.font_color);
  ApplyGeometry(*control, row);
  // Follows ApplyGeometry because a label's row size gives way to its text: lbTimer, for one, is
  // laid out as 1 by 1.
  control->AdjustToText();
}

// The reference stays valid for the whole run, as the rows live in a constant table and not in the
// window.
const ControlLayout& TForm1::LayoutRow(std::string_view name, ControlKind kind) {
  const ControlLayout* row = FindControlLayout(name);
  // The rows and the members are both fixed in the code: a mismatch is a programming error that
  // the layout test catches.
  Q_ASSERT(row != nullptr && row->kind == kind);
  return *row;
}

// --- The window

namespace {

dbf::TFileAccess& EngineFiles(const Services& services) {
  return services.files != nullptr ? *services.files : dbf::SystemFileAccess();
}

}  // namespace

TForm1::TForm1(Services services, QWidget* parent)
    : toolkit::TForm(parent),
      Dbf1("Dbf1", EngineFiles(services)),
      services_(std::move(services)),
      preparation_table_("Dbf1", EngineFiles(services_)) {
  if (!services_.clock) services_.clock = &DefaultClock();
  if (!services_.random) services_.random = &DefaultRandom();
  if (!services_.halt) services_.halt = &toolkit::Halt;

  SetUpWindow();
  CreateControls();
  ConnectEvents();
  SetUpAccessibility();
  toolkit::RunHandler([this] { FormCreate(); });
  // The path file has been read (whatever became of the rest of the start-up).
  if (state_.Accommodations.accessible) ApplyAccessibleLayout();
}

TForm1::~TForm1() {
  // The data-bound boxes are Qt children and outlive the member Dbf1: unbind them first.
  for (dbview::TDBImage* image : {DBImage1, DBImage2, DBImage3, DBImage4, DBImage5}) {
    image->SetDataSource(nullptr);
    // The boxes also hold the address of this member, which is destroyed before the QWidget base
    // deletes its children.
    image->SetPreparedPictures(nullptr);
  }
  DBMemo1->SetDataSource(nullptr);
}

void TForm1::SetUpWindow() {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint |
                 Qt::WindowCloseButtonHint);
  SetCaption(std::string(kForm1Layout.caption));
  SetFontPixels(*this, kForm1Layout.font_pixels);
  QPalette palette = this->palette();
  // Red sits in the low byte of the layout colour: 5213386 is 0x4F8CCA, giving red 202, green 140
  // and blue 79.
  palette.setColor(QPalette::Window, toolkit::ToQColor(kForm1Layout.color));
  setPalette(palette);
  setAutoFillBackground(true);
  setWindowIcon(ApplicationIcon());
  // The size excludes the window frame, so the rows' coordinates fit inside. It must be set before
  // centring: at 1000 by 570 rect().center() is (499, 284), which is subtracted from the screen's
  // centre.
  resize(kForm1Layout.client_width, kForm1Layout.client_height);
  // Centred on the screen; the designed position is not used.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// Follows the order of the layout rows. Order matters where controls overlap, as Memo5 and
// LabeledEdit1 do, because Qt stacks a later child above an earlier one.
void TForm1::CreateControls() {
  Place(LabeledEdit1, "LabeledEdit1");
  Place(Memo5, "Memo5");
  Place(btnStart, "btnStart");
  Place(DBMemo1, "DBMemo1");
  Place(DBImage1, "DBImage1");
  Place(Memo1, "Memo1");
  Place(DBImage2, "DBImage2");
  Place(CheckBox1, "CheckBox1");
  Place(Memo2, "Memo2");
  Place(DBImage3, "DBImage3");
  Place(CheckBox2, "CheckBox2");
  Place(Memo3, "Memo3");
  Place(DBImage4, "DBImage4");
  Place(CheckBox3, "CheckBox3");
  Place(Memo4, "Memo4");
  Place(DBImage5, "DBImage5");
  Place(CheckBox4, "CheckBox4");
  Place(Edit1, "Edit1");
  Place(Label1, "Label1");
  Place(Edit3, "Edit3");
  Place(lbTimer, "lbTimer");
  Place(lbVreme, "lbVreme");
  Place(Label2, "Label2");
  Place(Button1, "Button1");
  Place(Button2, "Button2");
  Place(btnBack, "btnBack");
  Place(btnNext, "btnNext");
  Place(lbOcenka, "lbOcenka");

  Timer1 = new toolkit::TTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->SetInterval(kForm1Layout.timer_interval);
  Timer1->SetEnabled(kForm1Layout.timer_enabled);

  // Comes after every Place call, because the controls are looked up by the object names given
  // there.
  SetTabOrder();
}

// Keyboard focus follows the layout's tab order.
void TForm1::SetTabOrder() {
  std::vector<const ControlLayout*> rows;
  for (const ControlLayout& row : kForm1Controls)
    if (row.tab_order != kNoTabOrder) rows.push_back(&row);
  // Tab order differs from row order: Memo3 has 3 and CheckBox1 has 4, although CheckBox1 is
  // created first.
  std::ranges::sort(rows, {}, &ControlLayout::tab_order);
  QWidget* previous = nullptr;
  for (const ControlLayout* row : rows) {
    auto* control = findChild<QWidget*>(QString::fromUtf8(row->name.data(), std::ssize(row->name)),
                                        Qt::FindDirectChildrenOnly);
    // Links neighbouring pairs in ascending order, each starting from the control just placed; the
    // first control has no predecessor to link.
    if (previous) setTabOrder(previous, control);
    previous = control;
  }
}

void TForm1::ConnectEvents() {
  connect(LabeledEdit1, &toolkit::TLabeledEdit::KeyDown, this, &TForm1::LabeledEdit1KeyDown);
  connect(btnStart, &QPushButton::clicked, this, &TForm1::btnStartClick);
  connect(btnNext, &QPushButton::clicked, this, &TForm1::btnNextPressed);
  connect(btnBack, &QPushButton::clicked, this, &TForm1::btnBackClick);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Timer1, &toolkit::TTimer::Timer, this, &TForm1::Timer1Timer);
}

// Puts every control into its start-up state (none visible) and reads the configuration.
void TForm1::FormCreate() {
  for (QWidget* control : std::initializer_list<QWidget*>{DBMemo1, DBImage1, DBImage2, DBImage3,
                                                          DBImage4, DBImage5, Edit1, Edit3, Label1})
    control->hide();
  state_.FieldDefsAdded = false;
  for (QWidget* control :
       std::initializer_list<QWidget*>{Memo1, Memo2, Memo3, Memo4, btnNext, btnBack, CheckBox1,
                                       CheckBox2, CheckBox3, CheckBox4, lbTimer, lbOcenka})
    control->hide();
  // Stays off until btnStartClick has drawn a plan, so no tick can move to a next question before
  // there is one.
  Timer1->SetEnabled(false);
  for (QWidget* control : std::initializer_list<QWidget*>{lbVreme, LabeledEdit1, Memo5, btnStart,
                                                          Label2, Button1, Button2})
    control->hide();
  // Must be last: it shows LabeledEdit1 when all went well, which hiding the controls afterwards
  // would undo.
  Konekcija();
}

// --- Start-up: the configuration files and the question table

// Reads both files, loads the instructions into Memo5, tells the supervisor about settings
// that do not read as meant, opens the question table and shows the name box. Errors pass to
// the caller: the name box then stays hidden.
void TForm1::Konekcija() {
  const Configuration configuration =
      Previewing() ? ReadPreviewConfiguration(state_, services_.preview_folder)
                   : ReadConfigurationFiles(state_);
  Memo5->SetText(configuration.instructions);
  Memo5->SetReadOnly(true);
  const std::vector<SettingProblem> problems =
      FindSettingProblems(configuration.setting_lines, state_);
  if (!problems.empty()) {
    toolkit::ReportMessage(
        SettingProblemsMessage(configuration.settings_file, problems, configuration.setting_lines));
  }
  if (!configuration.accommodations.problems.empty()) {
    toolkit::ReportMessage(
        AccommodationProblemsMessage(configuration.path_file, configuration.accommodations));
  }

  try {
    OpenDbf1();
  } catch (const toolkit::Exception& error) {
    throw toolkit::Exception(std::string(error.what()) + "\n" +
                             TableOpenDetails(configuration, Dbf1.TableFileName()));
  }
  if (Previewing()) {
    // The teacher hears what would stop the test, and previews the bank all the same; the data
    // folder is left as it is. The name box is passed over.
    if (auto problem = CheckPlanBounds(state_, Dbf1)) toolkit::ReportMessage(*problem);
    Memo5->show();
    btnStart->show();
    btnStart->setFocus();
    return;
  }
  // A plan that cannot be drawn is told to the supervisor now, before a candidate sits down.
  if (auto problem = CheckPlanBounds(state_, Dbf1)) throw ETestPlanError(*problem);
  PrepareDataFolder(state_.DataFolder);

  LabeledEdit1->show();
}

// Configures Dbf1 from DataFolder and BankTable and opens the table read-only and shared. A folder
// part in BankTable replaces DataFolder; relative folders count from the program's folder.
void TForm1::OpenDbf1() {
  Dbf1.SetExclusive(false);
  Dbf1.SetTableLevel(kQuestionTableLevel);
  Dbf1.SetFilePath(state_.DataFolder);
  Dbf1.SetTableName(state_.BankTable);
  Dbf1.SetReadOnly(true);
  if (!state_.FieldDefsAdded) {
    // What the program expects; opening replaces the list with the table file's own fields.
    for (dbf::TFieldDef& definition : QuestionFieldDefs()) Dbf1.FieldDefs().push_back(definition);
  }
  const std::string caption = WindowCaption(state_.BankTable);
  SetCaption(Previewing() ? PreviewCaption(caption) : caption);
  Dbf1.Open();
  Edit1->SetText("1");
  Dbf1.RereadCurrent();
  state_.FieldDefsAdded = true;
}

// --- Closing

// Closes the table and ends the program at once with exit code 0. The pictures being prepared
// are given up first (the one being decoded is waited for).
void TForm1::FormClose() {
  prepared_pictures_.Stop();
  preparation_table_.Close();
  Dbf1.SetExclusive(false);
  Dbf1.Close();
  // A halt function passed in by a test may return, and closeEvent then goes on to accept the
  // event.
  services_.halt(0);
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

}  // namespace app
