/*
 * Drives the core manager window through its widgets, found by object names equal to their Chinese
 * labels, while scripted message and file dialogs supply the user's answers and record what was
 * shown. Each test runs SetUp, then Open, which makes a CoreStore over a file in a fresh temporary
 * directory, optionally saves a starting list, and builds the window with callbacks that record
 * every reported list and every tried core. Tests then press buttons and compare three views of
 * the list: the window's Cores(), the file as read back independently, and the recorded changes.
 * TearDown releases the window before the directory tree is removed.
 */
#include "playback/core_manager_window.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>
#include <fstream>

#include "platform/qt_text.h"
#include "support/scripted_dialogs.h"
#include "text/codepage.h"

namespace playback {
namespace {

// The system's texts are GBK; this file is compiled as UTF-8.
text::Text G(const char* utf8) {
  // PlayerCore captions and dialog messages hold GBK text, so expected values written in this
  // UTF-8 file must be converted before comparison.
  return text::Utf8ToGbk(utf8);
}

class CoreManagerWindowTest : public testing::Test {
 protected:
  // The "qinghe" directory is not created here, so the first save must create it; one test blocks
  // it by putting a file there instead.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qinghe-manager-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory = pattern;
    file = directory / "qinghe" / "cores.json";
  }
  void TearDown() override {
    // The window is destroyed before the directory it saves into is removed.
    window.reset();
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }

  // Saves the starting list only if it has cores, so Open() with no argument leaves no file at
  // all; the store must exist before the window because the window keeps only a pointer to it.
  void Open(const UserCores& saved = {}) {
    store = std::make_unique<CoreStore>(file);
    if (!saved.cores.empty()) {
      ASSERT_FALSE(store->Save(saved));
    }
    CoreManagerSeams seams;
    seams.dialogs = &dialogs;
    seams.fileDialogs = &files;
    seams.store = store.get();
    // Every list the window reports is recorded, so tests can count how many saves the user's
    // actions caused.
    seams.coresChanged = [this](const UserCores& cores) { changes.push_back(cores); };
    seams.tryCore = [this](const PlayerCore& core) { tried.push_back(core); };
    window = std::make_unique<CoreManagerWindow>(std::move(seams));
    window->show();
  }

  template <typename Widget>
  Widget* Field(const char16_t* name) {
    // Looks widgets up by object name; a missing one fails the test and returns null.
    Widget* field = window->findChild<Widget*>(QString::fromUtf16(name));
    EXPECT_NE(field, nullptr);
    return field;
  }
  void Type(const char16_t* name, const QString& value) { Field<QLineEdit>(name)->setText(value); }
  void Press(const char16_t* caption) {
    // Buttons are looked up by their caption; an ASSERT in a void helper ends only this call, so a
    // disabled button fails the test instead of being clicked without effect.
    QPushButton* button = window->Button(QString::fromUtf16(caption));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << QString::fromUtf16(caption).toStdString();
    button->click();
  }
  // Setting the current row is what enables or disables the per-row buttons such as 上移 and 下移.
  void Choose(int row) { window->List()->setCurrentRow(row); }

  void FillForm(const QString& caption, const QString& page, const QString& input,
                const QString& link) {
    // Index 0 selects the form kind and index 1 the address kind, as the edit test shows with
    // index 1 for an address core.
    Field<QComboBox>(u"类型")->setCurrentIndex(0);
    Type(u"名称", caption);
    Type(u"页面地址", page);
    Type(u"输入框名称", input);
    Type(u"播放链接名称", link);
  }
  void FillAddress(const QString& caption, const QString& pattern) {
    Field<QComboBox>(u"类型")->setCurrentIndex(1);
    Type(u"名称", caption);
    Type(u"地址模板", pattern);
  }
  void AddAddress(const QString& caption) {
    Press(u"添加");
    // Uses the same template as Address() below, so cores added through the window and cores built
    // in code compare equal apart from the caption.
    FillAddress(caption, QStringLiteral(u"http://jx.example/?v={url}"));
    Press(u"确定");
  }

  UserCores OnDisk() {
    // Reads the file directly rather than through the store; a missing or refused file fails the
    // test and yields an empty list.
    const auto read = ReadCoreListFile(file);
    EXPECT_TRUE(std::holds_alternative<UserCores>(read));
    return std::holds_alternative<UserCores>(read) ? std::get<UserCores>(read) : UserCores{};
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    for (const PlayerCore& core : window->Cores().cores)
      captions.push_back(core.caption);
    return captions;
  }
  // Empty when no dialog has been shown, so a comparison fails cleanly instead of reading past an
  // empty vector.
  std::string LastMessage() { return dialogs.shown.empty() ? "" : dialogs.shown.back().message; }

  std::filesystem::path directory;
  std::filesystem::path file;
  // Records each message shown with its flags and answers questions from its queue.
  testing_support::ScriptedDialogs dialogs;
  // Returns the chosen paths in order, std::nullopt standing for a cancelled dialog, and records
  // each dialog's caption.
  testing_support::ScriptedFileDialogs files;
  std::unique_ptr<CoreStore> store;
  std::unique_ptr<CoreManagerWindow> window;
  std::vector<UserCores> changes;
  std::vector<PlayerCore> tried;
};

PlayerCore Address(const std::string& caption) {
  PlayerCore core;
  core.kind = CoreKind::kAddress;
  core.caption = caption;
  core.addressTemplate = "http://jx.example/?v={url}";
  return core;
}

// Each OK saves at once: two confirmed cores give two recorded changes, and the file matches the
// window after the last one.
TEST_F(CoreManagerWindowTest, AddsCoresOfBothKindsAndSavesAtOnce) {
  Open();
  EXPECT_EQ(window->windowTitle(), QStringLiteral(u"管理核心"));
  // The editor fields stay disabled until 添加 or 编辑 opens a core for editing.
  EXPECT_FALSE(Field<QLineEdit>(u"名称")->isEnabled()) << "nothing is edited yet";
  Press(u"添加");
  FillForm(QStringLiteral(u"本地"), QStringLiteral(u"http://127.0.0.1:9/p.html"),
           QStringLiteral(u"url"), QStringLiteral(u"btn"));
  Field<QCheckBox>(u"滚动前隐藏滚动条")->setChecked(true);
  Field<QSpinBox>(u"水平滚动")->setValue(0);
  Field<QSpinBox>(u"垂直滚动")->setValue(40);
  // While a core is edited, the list keeps still.
  EXPECT_FALSE(window->Button(QStringLiteral(u"添加"))->isEnabled());
  EXPECT_FALSE(window->Button(QStringLiteral(u"导入…"))->isEnabled());
  Press(u"确定");
  Press(u"添加");
  FillAddress(QStringLiteral(u"解析"), QStringLiteral(u"https://jx.example/?url={url}"));
  Press(u"确定");

  PlayerCore form;
  form.caption = G("本地");
  form.pageAddress = "http://127.0.0.1:9/p.html";
  form.inputName = "url";
  form.playLinkName = "btn";
  form.hidesScrollbarsBeforeScroll = true;
  form.scrollX = 0;
  form.scrollY = 40;
  PlayerCore address = Address(G("解析"));
  address.addressTemplate = "https://jx.example/?url={url}";
  const UserCores expected{{form, address}, {}};
  EXPECT_EQ(window->Cores(), expected);
  EXPECT_EQ(OnDisk(), expected);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes.back(), expected);
  EXPECT_EQ(window->List()->count(), 2);
  // A row shows the caption followed by the kind in full-width brackets.
  EXPECT_EQ(window->List()->item(1)->text(), QStringLiteral(u"解析（地址核心）"));
  EXPECT_TRUE(dialogs.shown.empty());
}

// Each bad core is refused with a warning that names the field but no core number; 取消 then closes
// the editor so that the next 添加 is enabled again.
TEST_F(CoreManagerWindowTest, RefusesBadFieldsNamingTheField) {
  Open();
  struct Case {
    bool form;
    const char16_t* caption;
    const char16_t* address;  // page or template
    const char16_t* input;
    const char* message;
  } cases[] = {
      {true, u"甲", u"http://a.example/", u"", "“输入框名称”：不能为空"},
      {true, u"甲", u"javascript:alert(1)", u"u",
       "“页面地址”：必须是带主机名的 http 或 https 地址"},
      {true, u"", u"http://a.example/", u"u", "“名称”：不能为空"},
      {false, u"乙", u"http://a.example/?v=", u"", "“地址模板”：必须含有 {url} 或 {raw}"},
      {false, u"乙", u"file:///{raw}", u"", "“地址模板”：必须是带主机名的 http 或 https 地址"},
      {false, u"乙😀", u"http://a.example/{raw}", u"", "“名称”：含有无法显示的字符"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Press(u"添加");
    if (c.form) {
      FillForm(QString::fromUtf16(c.caption), QString::fromUtf16(c.address),
               QString::fromUtf16(c.input), QStringLiteral(u"btn"));
    } else {
      FillAddress(QString::fromUtf16(c.caption), QString::fromUtf16(c.address));
    }
    Press(u"确定");
    EXPECT_EQ(LastMessage(), G(c.message));
    EXPECT_EQ(dialogs.shown.back().flags, platform::kWarningIcon);
    // "试播" refuses the same core.
    Press(u"试播");
    EXPECT_EQ(LastMessage(), G(c.message));
    Press(u"取消");
  }
  // No refused core reached the list, the callbacks or the disk, and the file was never created.
  EXPECT_TRUE(window->Cores().cores.empty());
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(tried.empty());
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(CoreManagerWindowTest, EditsRemovesAndMoves) {
  Open({{Address(G("一")), Address(G("二")), Address(G("三"))}, 2});
  ASSERT_EQ(window->List()->count(), 3);
  // The start core's row carries a second bracketed note after its kind.
  EXPECT_EQ(window->List()->item(2)->text(), QStringLiteral(u"三（地址核心）（启动时选用）"));

  Choose(1);
  Press(u"编辑");
  EXPECT_EQ(Field<QLineEdit>(u"名称")->text(), QStringLiteral(u"二"));
  EXPECT_EQ(Field<QComboBox>(u"类型")->currentIndex(), 1);
  Type(u"名称", QStringLiteral(u"二改"));
  Press(u"确定");
  EXPECT_EQ(Captions(), (std::vector<std::string>{G("一"), G("二改"), G("三")}));

  // Cancelling the edit changes nothing.
  Choose(0);
  Press(u"编辑");
  Type(u"名称", QStringLiteral(u"不要"));
  Press(u"取消");
  EXPECT_EQ(Captions(), (std::vector<std::string>{G("一"), G("二改"), G("三")}));

  // The start core moves with its row.
  Choose(2);
  Press(u"上移");
  EXPECT_EQ(Captions(), (std::vector<std::string>{G("一"), G("三"), G("二改")}));
  // Moving row 2 up to row 1 takes the start index along from 2 to 1, and the selection follows
  // the moved row.
  EXPECT_EQ(window->Cores().startCore, 1u);
  EXPECT_EQ(window->List()->currentRow(), 1);
  Press(u"上移");
  EXPECT_FALSE(window->Button(QStringLiteral(u"上移"))->isEnabled()) << "the first row";
  Press(u"下移");
  Press(u"下移");
  EXPECT_EQ(Captions(), (std::vector<std::string>{G("一"), G("二改"), G("三")}));
  EXPECT_EQ(window->Cores().startCore, 2u);
  EXPECT_FALSE(window->Button(QStringLiteral(u"下移"))->isEnabled()) << "the last row";

  // Removing asks first; only OK removes.
  Choose(0);
  // Only the first question is answered with cancel; the second 删除 below, with the queue empty,
  // gets an answer that removes.
  dialogs.answers = {platform::Answer::kCancel};
  Press(u"删除");
  EXPECT_EQ(LastMessage(), G("确定删除核心“一”吗？"));
  EXPECT_EQ(dialogs.shown.back().flags, platform::kQuestionOkCancel);
  EXPECT_EQ(window->Cores().cores.size(), 3u);
  Press(u"删除");
  EXPECT_EQ(Captions(), (std::vector<std::string>{G("二改"), G("三")}));
  // Removing row 0 shifts the start core from index 2 to 1.
  EXPECT_EQ(window->Cores().startCore, 1u);
  Choose(1);
  Press(u"删除");
  EXPECT_EQ(Captions(), (std::vector<std::string>{G("二改")}));
  // Removing the start core itself leaves no start core rather than passing the mark to another
  // row.
  EXPECT_FALSE(window->Cores().startCore.has_value());
  EXPECT_EQ(OnDisk(), window->Cores());
  EXPECT_EQ(changes.back(), window->Cores());
}

// Ticking the box on any core, whether edited or newly added, moves the single start mark to it;
// unticking it leaves none.
TEST_F(CoreManagerWindowTest, TheStartCoreIsTheOneTicked) {
  Open({{Address(G("一")), Address(G("二"))}, {}});
  Choose(1);
  Press(u"编辑");
  EXPECT_FALSE(Field<QCheckBox>(u"启动时选用此核心")->isChecked());
  Field<QCheckBox>(u"启动时选用此核心")->setChecked(true);
  Press(u"确定");
  EXPECT_EQ(OnDisk().startCore, 1u);
  // Another core ticked takes the place; a new one too.
  Press(u"添加");
  FillAddress(QStringLiteral(u"三"), QStringLiteral(u"http://a.example/{raw}"));
  Field<QCheckBox>(u"启动时选用此核心")->setChecked(true);
  Press(u"确定");
  EXPECT_EQ(OnDisk().startCore, 2u);
  Choose(2);
  Press(u"编辑");
  EXPECT_TRUE(Field<QCheckBox>(u"启动时选用此核心")->isChecked());
  Field<QCheckBox>(u"启动时选用此核心")->setChecked(false);
  Press(u"确定");
  EXPECT_FALSE(OnDisk().startCore.has_value()) << "off unless the user sets it";
}

// 试播 hands over the fields as currently edited, while the list, the file and the recorded changes
// keep the saved template.
TEST_F(CoreManagerWindowTest, TryPlaysTheEditedCoreWithoutSavingIt) {
  Open({{Address(G("一"))}, {}});
  Choose(0);
  Press(u"编辑");
  Type(u"地址模板", QStringLiteral(u"http://other.example/p/{raw}"));
  Press(u"试播");
  ASSERT_EQ(tried.size(), 1u);
  EXPECT_EQ(tried[0].addressTemplate, "http://other.example/p/{raw}");
  EXPECT_EQ(window->Cores().cores[0].addressTemplate, "http://jx.example/?v={url}");
  EXPECT_EQ(OnDisk().cores[0].addressTemplate, "http://jx.example/?v={url}");
  EXPECT_TRUE(changes.empty());
}

TEST_F(CoreManagerWindowTest, ImportAddsAfterTheCoresAndRefusesABadFileWhole) {
  Open({{Address(G("一"))}, 0});
  const std::filesystem::path good = directory / "good.json";
  {
    UserCores list{{Address(G("导甲")), Address(G("导乙"))}, 1};
    ASSERT_FALSE(WriteCoreListFile(good, list));
  }
  const std::filesystem::path bad = directory / "bad.json";
  std::ofstream(bad)
      << R"({"cores": [{"kind": "address", "caption": "x", "template": "http://a/{url}"},
    {"kind": "form", "caption": "y", "page": "file:///etc/passwd", "input": "u", "playLink": "p"}]})";

  // Four imports consume these in order: a file with one bad core, a missing file, a good file,
  // and a cancelled dialog.
  files.chosen = {bad, directory / "missing.json", good, std::nullopt};
  Press(u"导入…");
  // The bad file's first core is valid, yet the second one's problem refuses the whole file, and
  // the message names the path.
  EXPECT_EQ(LastMessage(), G("无法导入 ") + text::Utf8ToGbk(bad.string()) +
                               G("：\n第2个核心的“页面地址”：必须是带主机名的 http 或 https "
                                 "地址\n什么都没有导入。"));
  Press(u"导入…");
  EXPECT_NE(LastMessage().find(G("无法读取这个文件")), std::string::npos);
  EXPECT_EQ(Captions(), (std::vector<std::string>{G("一")}));
  EXPECT_TRUE(changes.empty());

  Press(u"导入…");
  EXPECT_EQ(Captions(), (std::vector<std::string>{G("一"), G("导甲"), G("导乙")}));
  // The user's start core stays; the file's is not taken over.
  EXPECT_EQ(window->Cores().startCore, 0u);
  EXPECT_EQ(OnDisk(), window->Cores());
  // Imported cores go after the existing ones, and the first imported row becomes current.
  EXPECT_EQ(window->List()->currentRow(), 1);
  // Cancelled: nothing happens.
  const std::size_t shown = dialogs.shown.size();
  Press(u"导入…");
  EXPECT_EQ(dialogs.shown.size(), shown);
  EXPECT_EQ(files.captions.back(), G("导入核心列表"));

  // An import that would pass a hundred cores is refused whole.
  UserCores many;
  // 98 imported cores plus the 3 already held make 101, one over the limit, so the whole file is
  // refused and the message gives both counts.
  for (int k = 0; k < 98; ++k)
    many.cores.push_back(Address("m" + std::to_string(k)));
  const std::filesystem::path large = directory / "many.json";
  ASSERT_FALSE(WriteCoreListFile(large, many));
  files.chosen = {large};
  Press(u"导入…");
  EXPECT_EQ(LastMessage(), G("导入后将超过100个核心（现有3个，文件中有98个），什么都没有导入。"));
  EXPECT_EQ(window->Cores().cores.size(), 3u);
}

TEST_F(CoreManagerWindowTest, ExportWritesTheListInTheSameFormat) {
  Open({{Address(G("一")), Address(G("二"))}, 1});
  const std::filesystem::path out = directory / "export.json";
  files.chosen = {out};
  Press(u"导出…");
  EXPECT_EQ(files.captions.back(), G("导出核心列表"));
  const auto read = ReadCoreListFile(out);
  ASSERT_TRUE(std::holds_alternative<UserCores>(read));
  EXPECT_EQ(std::get<UserCores>(read), window->Cores());

  // A place that cannot be written is told.
  files.chosen = {directory / "no" / "such" / "directory" / "x.json"};
  Press(u"导出…");
  EXPECT_NE(LastMessage().find(G("无法导出到 ")), std::string::npos);
  EXPECT_EQ(dialogs.shown.back().flags, platform::kErrorIcon);
}

TEST_F(CoreManagerWindowTest, AListThatCannotBeSavedHoldsForThisRun) {
  // The configuration directory's place is taken by a file.
  std::filesystem::create_directories(directory);
  // A plain file where the configuration directory should be makes every save fail.
  std::ofstream(directory / "qinghe") << "x";
  Open();
  AddAddress(QStringLiteral(u"一"));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_NE(LastMessage().find(G("核心列表未能保存到 ")), std::string::npos);
  // The failed save is reported once, yet the window keeps the new core and still reports the
  // change, so the list is used for the rest of this run.
  EXPECT_EQ(Captions(), (std::vector<std::string>{G("一")}));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].cores.size(), 1u);
}

TEST_F(CoreManagerWindowTest, AddingStopsAtAHundredCores) {
  UserCores full;
  for (int k = 0; k < 100; ++k)
    full.cores.push_back(Address("c" + std::to_string(k)));
  Open(full);
  EXPECT_EQ(window->List()->count(), 100);
  // At 100 cores 添加 is disabled, and calling OnAdd directly is still refused with a message while
  // the editor stays closed.
  EXPECT_FALSE(window->Button(QStringLiteral(u"添加"))->isEnabled());
  window->OnAdd();
  EXPECT_EQ(LastMessage(), G("最多只能有100个核心。"));
  EXPECT_FALSE(Field<QLineEdit>(u"名称")->isEnabled());
}

}  // namespace
}  // namespace playback
