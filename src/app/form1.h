// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1: the main window. Its constructor builds the controls from the layout table, connects
// their events and runs FormCreate. The handlers are thin: they move controls and call the plain
// functions of src/logic/ (configuration.h, assembly.h, scoring.h, reports.h), which do the work.
//
// form1.cpp creates the window, reads the configuration, opens the table and closes the window;
// form1_handlers.cpp holds the handlers of a running test (name, Start, Next, Back, fonts, timer,
// grade, results); form1_preparation.cpp decodes the neighbouring questions' pictures ahead;
// form1_accessibility.cpp names the controls for a screen reader, connects the keyboard shortcuts
// and builds the accessible layout.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/layout.h"
#include "dbf/dbf.h"
#include "dbview/prepared_pictures.h"
#include "logic/unit1.h"
#include "toolkit/clock.h"
#include "toolkit/controls.h"
#include "toolkit/random.h"

namespace dbview {
class TDBImage;
class TDBMemo;
}  // namespace dbview

namespace app {

// What the window takes from its surroundings; tests pass fakes.
struct Services {
  toolkit::Clock* clock = nullptr;          // time of day, date, tick count
  toolkit::RandomSource* random = nullptr;  // Random(n)
  // Ends the program at once with the exit code (FormClose, Cancel in the error box).
  std::function<void(int exit_code)> halt;
  // Where results go that the data folder refuses; "" for DefaultUnsavedFolder().
  std::string unsaved_folder = {};
  // The table engine's file access (the program's folder, file reads); nullptr for the system's.
  dbf::TFileAccess* files = nullptr;
  // Not empty: the window previews the test of this data folder (logic/preview.h), ending with
  // a separator; no path file is read and nothing is written.
  std::string preview_folder = {};
  // Asks the candidate a yes-or-no question (the accessible layout's confirmation before the
  // test ends); empty for a message box.
  std::function<bool(const std::string& question)> confirm = {};
};

class TForm1 : public toolkit::TForm {
  Q_OBJECT

 public:
  explicit TForm1(Services services, QWidget* parent = nullptr);
  ~TForm1() override;

  TestState& State() { return state_; }
  // Whether the window is a preview (Services::preview_folder).
  bool Previewing() const { return !services_.preview_folder.empty(); }
  // The pictures of the questions next to the one shown, decoded ahead on a worker thread.
  dbview::PreparedPictures& PicturesPrepared() { return prepared_pictures_; }
  const TestState& State() const { return state_; }

  // The controls, named as in the layout. Owned by the window (Qt parent).
  toolkit::TLabeledEdit* LabeledEdit1 = nullptr;
  toolkit::TMemo* Memo5 = nullptr;
  toolkit::TButton* btnStart = nullptr;
  dbview::TDBMemo* DBMemo1 = nullptr;
  dbview::TDBImage* DBImage1 = nullptr;
  toolkit::TMemo* Memo1 = nullptr;
  dbview::TDBImage* DBImage2 = nullptr;
  toolkit::TCheckBox* CheckBox1 = nullptr;
  toolkit::TMemo* Memo2 = nullptr;
  dbview::TDBImage* DBImage3 = nullptr;
  toolkit::TCheckBox* CheckBox2 = nullptr;
  toolkit::TMemo* Memo3 = nullptr;
  dbview::TDBImage* DBImage4 = nullptr;
  toolkit::TCheckBox* CheckBox3 = nullptr;
  toolkit::TMemo* Memo4 = nullptr;
  dbview::TDBImage* DBImage5 = nullptr;
  toolkit::TCheckBox* CheckBox4 = nullptr;
  toolkit::TEdit* Edit1 = nullptr;
  toolkit::TLabel* Label1 = nullptr;
  toolkit::TEdit* Edit3 = nullptr;
  toolkit::TLabel* lbTimer = nullptr;
  toolkit::TLabel* lbVreme = nullptr;
  toolkit::TLabel* Label2 = nullptr;
  toolkit::TButton* Button1 = nullptr;
  toolkit::TButton* Button2 = nullptr;
  toolkit::TButton* btnBack = nullptr;
  toolkit::TButton* btnNext = nullptr;
  toolkit::TLabel* lbOcenka = nullptr;
  dbf::TDbf Dbf1{"Dbf1"};
  toolkit::TTimer* Timer1 = nullptr;
  // Beside the countdown: the time warning, for a screen reader (a notification) and, in the
  // accessible layout, as text. Not part of the designed layout: it draws nothing there.
  toolkit::TLabel* lbTimeWarning = nullptr;
  // Speaks what the window says without moving the focus (a notification to a screen reader,
  // drawing nothing): the question just shown, for one.
  toolkit::TLabel* lbAnnouncement = nullptr;

  // The workstation asked for the accessible layout (line 3 of the path file).
  bool AccessibleLayout() const { return accessible_layout_ != nullptr; }
  // The accessible layout's text size in percent of the designed one (100 to 200).
  int TextScalePercent() const { return text_scale_percent_; }

 public slots:
  // Event handlers (public so that tests can call them as the toolkit would).
  void FormCreate();
  void FormClose();
  void LabeledEdit1KeyDown(std::uint16_t key, Qt::KeyboardModifiers shift);
  void btnStartClick();
  void btnNextClick();
  void btnBackClick();
  void Button1Click();
  void Button2Click();
  void Timer1Timer();
  // btnNext pressed by the candidate (not by the countdown): in the accessible layout leaving
  // the last question asks first.
  void btnNextPressed();

 public:
  // Operations called by the handlers.
  void Konekcija();
  void OpenDbf1();
  void Visibility();
  void ArrangeRandom();
  void ShowMemos();
  void Scores();
  void PratiResults();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // What a screen reader and the keyboard need (form1_accessibility.cpp).
  void SetUpAccessibility();
  void ConnectShortcuts();
  // table_on_question: the question table is on q's record (its pictures are read from it).
  void NameQuestion(std::int32_t q, bool table_on_question);
  void NameCountdown();
  void TimeWarning(bool on);
  void Announce(const std::string& text);
  void NameGrade();
  void NameNextButton();
  void ApplyAccessibleLayout();
  void ScaleText(int step);
  void SetUpWindow();
  void CreateControls();
  void SetTabOrder();
  void ConnectEvents();
  void ApplyMarking();
  // Start in a preview: the countdown shown and stopped, Back shown, the marks on.
  void StartPreview();
  // Shows plan question q as Start read it, with the table's pictures (ShowMemos shows
  // CurrentQuestion).
  void ShowQuestion(std::int32_t q);
  // The picture boxes of answer boxes 1..4 ([0] unused).
  std::array<dbview::TDBImage*, 5> AnswerPictureBoxes() const;
  // Preparing the pictures of the questions next to the one shown.
  void SchedulePreparation();
  void PrepareNeighbours();
  std::vector<dbview::PictureRequest> ReadQuestionPictures(std::int32_t q);
  void OpenPreparationTable();

  // Creates a control of the member's kind from its layout row.
  void Place(toolkit::TLabeledEdit*& control, std::string_view name);
  void Place(toolkit::TMemo*& control, std::string_view name);
  void Place(dbview::TDBMemo*& control, std::string_view name);
  void Place(dbview::TDBImage*& control, std::string_view name);
  void Place(toolkit::TButton*& control, std::string_view name);
  void Place(toolkit::TCheckBox*& control, std::string_view name);
  void Place(toolkit::TEdit*& control, std::string_view name);
  void Place(toolkit::TLabel*& control, std::string_view name);
  static const ControlLayout& LayoutRow(std::string_view name, ControlKind kind);

  Services services_;
  TestState state_;
  QWidget* accessible_layout_ = nullptr;  // the accessible layout's page (a QScrollArea)
  int text_scale_percent_ = 100;
  dbf::TDbf preparation_table_{"Dbf1"};  // read on this thread only, never bound to a box
  bool preparation_posted_ = false;
  // The question table could not be positioned for a question's pictures, and the candidate was
  // told (once a test).
  bool pictures_unreadable_told_ = false;
  // Last: its worker ends before the tables go.
  dbview::PreparedPictures prepared_pictures_;
};

}  // namespace app
