/*
 * Shows the user's own player cores in a list beside an editor for one core, and turns each list
 * change into a new UserCores that Apply makes current, shows, saves through the store and reports
 * through coresChanged. Add and Edit fill the editor and set editing_; until Confirm or Cancel
 * sets it back to kNone, the list and its editing buttons stay disabled. Remove, Move, Import and
 * Confirm each build the next list from a copy of list_, carry startCore along with the cores and
 * choose which row to select afterwards. Buttons and editor fields are found again by object name,
 * which is their caption or field label.
 */
#include "playback/core_manager_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

#include "platform/qt_text.h"

namespace playback {
namespace {

// Positions of the two kinds in the kind combo box, matching the order in which BuildEditor adds
// them.
constexpr int kFormKindIndex = 0;
constexpr int kAddressKindIndex = 1;
constexpr int kWidth = 720;
constexpr int kHeight = 440;

QString Shown(std::string_view gbk) {
  return platform::GbkToQString(gbk);
}

QString ListFilter() {
  return QStringLiteral(u"核心列表 (*.json)");
}

// A list row is the caption, followed by one mark for an address core and another for the start
// core.
QString RowText(const PlayerCore& core, bool start) {
  QString row = Shown(core.caption);
  if (core.kind == CoreKind::kAddress) row += QStringLiteral(u"（地址核心）");
  if (start) row += QStringLiteral(u"（启动时选用）");
  return row;
}

QString PathText(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

QString ErrorText(const std::error_code& error) {
  return QString::fromLocal8Bit(error.message());
}

}  // namespace

CoreManagerWindow::CoreManagerWindow(CoreManagerSeams seams, QWidget* parent)
    : QWidget(parent, Qt::Window), seams_(std::move(seams)) {
  setObjectName(QStringLiteral("CoreManagerWindow"));
  setWindowTitle(QStringLiteral(u"管理核心"));
  // Without a store the list starts empty, and Apply later saves nothing.
  if (seams_.store != nullptr) list_ = seams_.store->Cores();

  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  listView_ = new QListWidget(this);
  listView_->setObjectName(QStringLiteral(u"核心列表"));
  connect(listView_, &QListWidget::currentRowChanged, this, [this] { EnableButtons(); });
  connect(listView_, &QListWidget::itemDoubleClicked, this, [this] { OnEdit(); });
  left->addWidget(listView_);
  auto* buttons = new QGridLayout;
  const auto add = [&](const QString& caption, int row, int column, auto handler) {
    auto* button = new QPushButton(caption, this);
    // The object name is the caption, which is how Button finds the button again.
    button->setObjectName(caption);
    connect(button, &QPushButton::clicked, this, handler);
    buttons->addWidget(button, row, column);
  };
  add(QStringLiteral(u"添加"), 0, 0, [this] { OnAdd(); });
  add(QStringLiteral(u"编辑"), 0, 1, [this] { OnEdit(); });
  add(QStringLiteral(u"删除"), 0, 2, [this] { OnRemove(); });
  add(QStringLiteral(u"上移"), 1, 0, [this] { OnMove(-1); });
  add(QStringLiteral(u"下移"), 1, 1, [this] { OnMove(1); });
  add(QStringLiteral(u"导入…"), 2, 0, [this] { OnImport(); });
  add(QStringLiteral(u"导出…"), 2, 1, [this] { OnExport(); });
  add(QStringLiteral(u"关闭"), 2, 2, [this] { hide(); });
  left->addLayout(buttons);
  layout->addLayout(left, 1);

  auto* group = new QGroupBox(QStringLiteral(u"核心"), this);
  editor_ = group;
  auto* form = new QFormLayout(group);
  BuildEditor(form);
  layout->addWidget(group, 1);

  resize(kWidth, kHeight);
  // Selects the first core, or nothing when the list is empty; the editor stays disabled until Add
  // or Edit.
  Refill(list_.cores.empty() ? -1 : 0);
  StopEditing();
}

void CoreManagerWindow::BuildEditor(QFormLayout* form) {
  form_ = form;
  const auto line = [&](QLineEdit*& edit, const CoreField& field) {
    edit = new QLineEdit(editor_);
    // Named by its field label so that ValidEditedCore can focus the field a CoreProblem names.
    edit->setObjectName(Shown(field.label));
    form->addRow(Shown(field.label), edit);
  };
  kind_ = new QComboBox(editor_);
  kind_->setObjectName(Shown(kKindField.label));
  kind_->addItems({QStringLiteral(u"表单核心"), QStringLiteral(u"地址核心")});
  connect(kind_, &QComboBox::currentIndexChanged, this, [this] { ShowKindFields(); });
  form->addRow(Shown(kKindField.label), kind_);
  line(caption_, kCaptionField);
  line(page_, kPageField);
  line(input_, kInputField);
  line(playLink_, kPlayLinkField);
  hideBeforeScroll_ = new QCheckBox(Shown(kHideBeforeScrollField.label), editor_);
  hideBeforeScroll_->setObjectName(Shown(kHideBeforeScrollField.label));
  form->addRow(QString(), hideBeforeScroll_);
  const auto spin = [&](QSpinBox*& box, const CoreField& field) {
    box = new QSpinBox(editor_);
    box->setObjectName(Shown(field.label));
    box->setRange(0, kMaxScrollOffset);
    form->addRow(Shown(field.label), box);
  };
  spin(scrollX_, kScrollXField);
  spin(scrollY_, kScrollYField);
  line(template_, kTemplateField);
  template_->setPlaceholderText(QStringLiteral(u"http://播放页/?url={url}"));
  start_ = new QCheckBox(Shown(kStartField.label), editor_);
  start_->setObjectName(Shown(kStartField.label));
  form->addRow(QString(), start_);
  auto* row = new QHBoxLayout;
  for (const QString& caption :
       {QStringLiteral(u"试播"), QStringLiteral(u"确定"), QStringLiteral(u"取消")}) {
    auto* button = new QPushButton(caption, editor_);
    button->setObjectName(caption);
    row->addWidget(button);
  }
  connect(Button(QStringLiteral(u"试播")), &QPushButton::clicked, this, [this] { OnTry(); });
  connect(Button(QStringLiteral(u"确定")), &QPushButton::clicked, this, [this] { OnConfirm(); });
  connect(Button(QStringLiteral(u"取消")), &QPushButton::clicked, this, [this] { OnCancel(); });
  form->addRow(row);
  ShowKindFields();
}

QPushButton* CoreManagerWindow::Button(const QString& caption) const {
  return findChild<QPushButton*>(caption);
}

void CoreManagerWindow::ShowKindFields() {
  // Kind, caption, start and the action buttons are always shown; a form core shows page, input,
  // play link, scrollbar and scroll rows, and an address core shows only the template row.
  const bool form = kind_->currentIndex() == kFormKindIndex;
  for (QWidget* field : {static_cast<QWidget*>(page_), static_cast<QWidget*>(input_),
                         static_cast<QWidget*>(playLink_), static_cast<QWidget*>(hideBeforeScroll_),
                         static_cast<QWidget*>(scrollX_), static_cast<QWidget*>(scrollY_)})
    form_->setRowVisible(field, form);
  form_->setRowVisible(template_, !form);
}

void CoreManagerWindow::StartEditing(Editing editing, const PlayerCore& core, bool start) {
  editing_ = editing;
  kind_->setCurrentIndex(core.kind == CoreKind::kAddress ? kAddressKindIndex : kFormKindIndex);
  caption_->setText(Shown(core.caption));
  page_->setText(Shown(core.pageAddress));
  input_->setText(Shown(core.inputName));
  playLink_->setText(Shown(core.playLinkName));
  hideBeforeScroll_->setChecked(core.hidesScrollbarsBeforeScroll);
  scrollX_->setValue(core.scrollX);
  scrollY_->setValue(core.scrollY);
  template_->setText(Shown(core.addressTemplate));
  start_->setChecked(start);
  ShowKindFields();
  editor_->setEnabled(true);
  EnableButtons();
  caption_->setFocus();
}

void CoreManagerWindow::StopEditing() {
  editing_ = Editing::kNone;
  editor_->setEnabled(false);
  EnableButtons();
}

// While a core is edited the list keeps still: it is confirmed or cancelled first.
void CoreManagerWindow::EnableButtons() {
  // A row counts as chosen only inside the list, so -1 or a stale row disables Edit, Remove and
  // both moves; for row 0 of 3, Up is off and Down is on.
  const bool idle = editing_ == Editing::kNone;
  const int row = listView_->currentRow();
  const int count = static_cast<int>(list_.cores.size());
  const bool chosen = row >= 0 && row < count;
  listView_->setEnabled(idle);
  // Export and Close are never disabled here, so they stay usable while a core is being edited.
  Button(QStringLiteral(u"添加"))->setEnabled(idle && list_.cores.size() < kMaxUserCores);
  Button(QStringLiteral(u"编辑"))->setEnabled(idle && chosen);
  Button(QStringLiteral(u"删除"))->setEnabled(idle && chosen);
  Button(QStringLiteral(u"上移"))->setEnabled(idle && chosen && row > 0);
  Button(QStringLiteral(u"下移"))->setEnabled(idle && chosen && row + 1 < count);
  Button(QStringLiteral(u"导入…"))->setEnabled(idle);
}

PlayerCore CoreManagerWindow::EditedCore() const {
  PlayerCore core;
  core.kind = kind_->currentIndex() == kAddressKindIndex ? CoreKind::kAddress : CoreKind::kForm;
  // Caption, page address and template are trimmed; the input and play-link names are kept exactly
  // as typed.
  core.caption = platform::QStringToGbk(caption_->text().trimmed());
  // An address core keeps the default form fields, so anything left in the hidden form rows is
  // dropped.
  if (core.kind == CoreKind::kAddress) {
    core.addressTemplate = platform::QStringToGbk(template_->text().trimmed());
    return core;
  }
  core.pageAddress = platform::QStringToGbk(page_->text().trimmed());
  core.inputName = platform::QStringToGbk(input_->text());
  core.playLinkName = platform::QStringToGbk(playLink_->text());
  core.hidesScrollbarsBeforeScroll = hideBeforeScroll_->isChecked();
  core.scrollX = scrollX_->value();
  core.scrollY = scrollY_->value();
  return core;
}

std::optional<PlayerCore> CoreManagerWindow::ValidEditedCore() {
  PlayerCore core = EditedCore();
  // A caption or name that the system's text cannot hold would be changed silently.
  for (QLineEdit* edit : {caption_, page_, input_, playLink_, template_}) {
    // Only the rows shown for the current kind are checked; a text that comes back different after
    // a round trip through GBK is refused before ValidateCore sees the converted core.
    if (edit->isVisibleTo(this) &&
        platform::GbkToQString(platform::QStringToGbk(edit->text())) != edit->text()) {
      Tell(platform::QStringToGbk(
               QStringLiteral(u"“%1”：含有无法显示的字符").arg(edit->objectName())),
           platform::kWarningIcon);
      edit->setFocus();
      return std::nullopt;
    }
  }
  if (const std::optional<CoreProblem> problem = ValidateCore(core)) {
    Tell(DescribeProblem(*problem), platform::kWarningIcon);
    // Focus goes to the editor widget whose object name equals the problem's field label.
    if (auto* field = editor_->findChild<QWidget*>(Shown(problem->field))) field->setFocus();
    return std::nullopt;
  }
  return core;
}

void CoreManagerWindow::OnAdd() {
  if (editing_ != Editing::kNone) return;
  // The limit is checked here and again in OnConfirm, because the list could change between
  // starting and confirming a new core.
  if (list_.cores.size() >= kMaxUserCores) {
    Tell(platform::QStringToGbk(QStringLiteral(u"最多只能有%1个核心。").arg(kMaxUserCores)),
         platform::kWarningIcon);
    return;
  }
  // A new core starts from a default PlayerCore and is not the start core.
  StartEditing(Editing::kNew, PlayerCore{}, false);
}

void CoreManagerWindow::OnEdit() {
  const int row = listView_->currentRow();
  if (editing_ != Editing::kNone || row < 0 || row >= static_cast<int>(list_.cores.size())) return;
  // Kept for OnConfirm, which replaces the core at this index.
  editedRow_ = static_cast<std::size_t>(row);
  StartEditing(Editing::kExisting, list_.cores[editedRow_], list_.startCore == editedRow_);
}

void CoreManagerWindow::OnRemove() {
  const int row = listView_->currentRow();
  if (editing_ != Editing::kNone || row < 0 || row >= static_cast<int>(list_.cores.size())) return;
  const auto index = static_cast<std::size_t>(row);
  const QString question =
      QStringLiteral(u"确定删除核心“%1”吗？").arg(Shown(list_.cores[index].caption));
  if (seams_.dialogs->ShowMessage(platform::QStringToGbk(question), platform::kQuestionOkCancel) !=
      platform::Answer::kOk)
    return;
  UserCores next = list_;
  next.cores.erase(next.cores.begin() + row);
  // The start core follows its core: with start 3, removing row 1 makes it 2; removing row 3
  // clears it.
  if (next.startCore == index) {
    next.startCore.reset();
  } else if (next.startCore && *next.startCore > index) {
    --*next.startCore;
  }
  // Selection stays on the same row or moves to the new last one: removing row 4 of 5 gives min(4,
  // 3) = 3; removing the only core gives -1, no selection.
  Apply(std::move(next), std::min(row, static_cast<int>(list_.cores.size()) - 2));
}

void CoreManagerWindow::OnMove(int step) {
  const int row = listView_->currentRow();
  const int other = row + step;
  const int count = static_cast<int>(list_.cores.size());
  if (editing_ != Editing::kNone || row < 0 || row >= count || other < 0 || other >= count) return;
  UserCores next = list_;
  std::swap(next.cores[static_cast<std::size_t>(row)], next.cores[static_cast<std::size_t>(other)]);
  // Swapping carries the start mark with its core, whichever of the two it was on.
  if (next.startCore == static_cast<std::size_t>(row)) {
    next.startCore = static_cast<std::size_t>(other);
  } else if (next.startCore == static_cast<std::size_t>(other)) {
    next.startCore = static_cast<std::size_t>(row);
  }
  // The selection follows the moved core.
  Apply(std::move(next), other);
}

void CoreManagerWindow::OnImport() {
  if (editing_ != Editing::kNone) return;
  const std::optional<std::filesystem::path> file =
      seams_.fileDialogs->AskOpenFile(platform::QStringToGbk(QStringLiteral(u"导入核心列表")),
                                      platform::QStringToGbk(ListFilter()));
  if (!file) return;
  // A file with any problem is refused as a whole, and the list is left unchanged.
  std::variant<UserCores, CoreProblem> read = ReadCoreListFile(*file);
  if (const auto* problem = std::get_if<CoreProblem>(&read)) {
    Tell(platform::QStringToGbk(QStringLiteral(u"无法导入 %1：\n%2\n什么都没有导入。")
                                    .arg(PathText(*file), Shown(DescribeProblem(*problem)))),
         platform::kWarningIcon);
    return;
  }
  const UserCores& imported = std::get<UserCores>(read);
  // All or nothing: 90 existing cores plus 15 in the file exceed 100, so none are added.
  if (list_.cores.size() + imported.cores.size() > kMaxUserCores) {
    Tell(platform::QStringToGbk(
             QStringLiteral(u"导入后将超过%1个核心（现有%2个，文件中有%3个），什么都没有导入。")
                 .arg(kMaxUserCores)
                 .arg(list_.cores.size())
                 .arg(imported.cores.size())),
         platform::kWarningIcon);
    return;
  }
  // The imported cores follow the user's own; the start core stays the user's choice.
  UserCores next = list_;
  next.cores.insert(next.cores.end(), imported.cores.begin(), imported.cores.end());
  const int firstNew = static_cast<int>(list_.cores.size());
  // Selects the first imported core, or keeps the current row when the file held no cores.
  Apply(std::move(next), imported.cores.empty() ? listView_->currentRow() : firstNew);
}

void CoreManagerWindow::OnExport() {
  const std::optional<std::filesystem::path> file = seams_.fileDialogs->AskSaveFile(
      platform::QStringToGbk(QStringLiteral(u"导出核心列表")), platform::QStringToGbk(ListFilter()),
      std::filesystem::path(QDir::homePath().toStdString()) / kCoreListFileName);
  if (!file) return;
  // Writes list_ as it stands, so changes still open in the editor are not in the file.
  if (const std::error_code error = WriteCoreListFile(*file, list_)) {
    Tell(platform::QStringToGbk(
             QStringLiteral(u"无法导出到 %1：%2").arg(PathText(*file), ErrorText(error))),
         platform::kErrorIcon);
  }
}

void CoreManagerWindow::OnTry() {
  // Works whether or not a core is being edited and never changes list_; nothing is tried when the
  // core is invalid or no callback is set.
  if (const std::optional<PlayerCore> core = ValidEditedCore(); core && seams_.tryCore)
    seams_.tryCore(*core);
}

void CoreManagerWindow::OnConfirm() {
  if (editing_ == Editing::kNone) return;
  const std::optional<PlayerCore> core = ValidEditedCore();
  if (!core) return;
  UserCores next = list_;
  std::size_t index = editedRow_;
  // A new core is appended, so its index is the old size; an existing one replaces the core at
  // editedRow_.
  if (editing_ == Editing::kNew) {
    if (next.cores.size() >= kMaxUserCores) return;
    index = next.cores.size();
    next.cores.push_back(*core);
  } else {
    next.cores.at(index) = *core;
  }
  // Since startCore is a single index, checking start here moves the mark from any other core;
  // unchecking clears it only if this core held it.
  if (start_->isChecked()) {
    next.startCore = index;
  } else if (next.startCore == index) {
    next.startCore.reset();
  }
  // The editor is closed before Apply, so the refill enables the list and its buttons for the idle
  // state.
  StopEditing();
  Apply(std::move(next), static_cast<int>(index));
}

void CoreManagerWindow::OnCancel() {
  StopEditing();
}

void CoreManagerWindow::Apply(UserCores next, int row) {
  // The list is replaced and shown before saving, so a failed save still keeps the changes for
  // this run.
  list_ = std::move(next);
  Refill(row);
  if (seams_.store != nullptr) {
    if (const std::error_code error = seams_.store->Save(list_)) {
      Tell(platform::QStringToGbk(
               QStringLiteral(u"核心列表未能保存到 %1：%2\n这次运行中改动照样有效。")
                   .arg(PathText(seams_.store->File()), ErrorText(error))),
           platform::kErrorIcon);
    }
  }
  // Called whether or not the save succeeded.
  if (seams_.coresChanged) seams_.coresChanged(list_);
}

void CoreManagerWindow::Refill(int row) {
  listView_->clear();
  for (std::size_t i = 0; i < list_.cores.size(); ++i)
    listView_->addItem(RowText(list_.cores[i], list_.startCore == i));
  // A row of -1 leaves nothing selected.
  listView_->setCurrentRow(row);
  EnableButtons();
}

void CoreManagerWindow::Tell(const text::Text& message, int flags) {
  // Messages are dropped silently when no dialogs are given.
  if (seams_.dialogs != nullptr) seams_.dialogs->ShowMessage(message, flags);
}

}  // namespace playback
