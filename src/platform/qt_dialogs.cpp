/*
 * Implements the dialog interfaces with Qt. Message boxes are built from a flag value whose low
 * four bits pick the button set and next four bits the icon, and the clicked button is mapped back
 * to an Answer. The input box is a plain dialog holding a label, a line edit and two buttons. The
 * file choosers wrap the static QFileDialog calls. Texts pass between GBK and QString through
 * GbkToQString and QStringToGbk.
 */
#include "platform/qt_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "platform/qt_text.h"

namespace platform {
namespace {

// The low four bits of the flags choose the buttons, the next four the icon.
constexpr int kButtonBits = 0x0F;
// For example, kQuestionOkCancel (33, that is 0x21) gives button set 1 (OK and Cancel) and icon
// 0x20 (question).
constexpr int kIconBits = 0xF0;
// Button sets without a named flag in the header, so the switch below covers the values 2, 3 and
// 5.
constexpr int kAbortRetryIgnore = 2;
constexpr int kYesNoCancel = 3;
constexpr int kRetryCancel = 5;
constexpr int kQuestionIcon = 32;

// Returns the buttons in display order. Any button value without a case, including 0 and 6 to 15,
// gives a lone OK, so the list is never empty.
std::vector<std::pair<Answer, QString>> ButtonsFor(int flags) {
  const std::pair<Answer, QString> ok{Answer::kOk, QStringLiteral(u"确定")};
  const std::pair<Answer, QString> cancel{Answer::kCancel, QStringLiteral(u"取消")};
  const std::pair<Answer, QString> yes{Answer::kYes, QStringLiteral(u"是(&Y)")};
  const std::pair<Answer, QString> no{Answer::kNo, QStringLiteral(u"否(&N)")};
  const std::pair<Answer, QString> retry{Answer::kRetry, QStringLiteral(u"重试(&R)")};
  switch (flags & kButtonBits) {
    case kOkCancel:
      return {ok, cancel};
    case kAbortRetryIgnore:
      return {{Answer::kAbort, QStringLiteral(u"中止(&A)")},
              retry,
              {Answer::kIgnore, QStringLiteral(u"忽略(&I)")}};
    case kYesNoCancel:
      return {yes, no, cancel};
    case kYesNo:
      return {yes, no};
    case kRetryCancel:
      return {retry, cancel};
    default:
      return {ok};
  }
}

QMessageBox::Icon IconFor(int flags) {
  // Icon values other than 16, 32, 48 and 64 give no icon.
  switch (flags & kIconBits) {
    case kErrorIcon:
      return QMessageBox::Critical;
    case kQuestionIcon:
      return QMessageBox::Question;
    case kWarningIcon:
      return QMessageBox::Warning;
    case kInformationIcon:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

Answer QtDialogs::ShowMessage(std::string_view message, int flags, std::string_view caption) {
  QMessageBox box(IconFor(flags), GbkToQString(caption), GbkToQString(message));
  // Some messages carry a site's own words; they are shown as written, never as markup.
  box.setTextFormat(Qt::PlainText);
  // Without a parent window, application modality is what blocks the program's other windows.
  box.setWindowModality(Qt::ApplicationModal);
  const auto buttons = ButtonsFor(flags);
  std::vector<std::pair<QAbstractButton*, Answer>> added;
  for (const auto& [answer, label] : buttons) {
    // Cancel and No reject; every other answer, Abort, Retry and Ignore included, accepts. The
    // role decides where the button is placed.
    const auto role = (answer == Answer::kCancel || answer == Answer::kNo)
                          ? QMessageBox::RejectRole
                          : QMessageBox::AcceptRole;
    added.emplace_back(box.addButton(label, role), answer);
  }
  // The first button, e.g. Yes in a Yes/No box, is the default. A button added by label is a
  // QPushButton, so the cast succeeds.
  box.setDefaultButton(qobject_cast<QPushButton*>(added.front().first));
  // Closing the box with its title bar or Escape answers as Cancel does when there is one,
  // else as No, else with the only button: never with a Yes or an OK that is not the only way
  // out, since those start what the question warns about.
  QAbstractButton* escape = added.size() == 1 ? added.front().first : nullptr;
  // Cancel is checked after No, so it wins when both exist. Yes/No gets No, a lone OK gets OK
  // itself, and Abort/Retry/Ignore gets no escape button.
  for (const Answer cautious : {Answer::kNo, Answer::kCancel}) {
    for (const auto& [button, answer] : added) {
      if (answer == cautious) escape = button;
    }
  }
  box.setEscapeButton(escape);
  box.exec();
  // After Escape or the title bar, clickedButton is the escape button, so these paths return the
  // cautious answer as well.
  for (const auto& [button, answer] : added) {
    if (box.clickedButton() == button) return answer;
  }
  // Reached when no recorded button was clicked: a one-button box answers with that button, any
  // other box with Cancel.
  return buttons.size() == 1 ? buttons.front().first : Answer::kCancel;
}

// Blocks in exec. On acceptance it returns the field's text in GBK, which may be empty; Cancel,
// Escape or the title bar give nullopt.
std::optional<text::Text> QtDialogs::AskText(std::string_view prompt, std::string_view initial) {
  QDialog dialog;
  dialog.setWindowTitle(GbkToQString(kInputCaption));
  dialog.setWindowModality(Qt::ApplicationModal);
  // Each widget has the dialog as its parent, so all of them go when the stack dialog is destroyed
  // at return.
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(GbkToQString(prompt), &dialog);
  label->setWordWrap(true);
  auto* field = new QLineEdit(GbkToQString(initial), &dialog);
  field->setObjectName(QStringLiteral("field"));
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral(u"确认输入(&O)"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral(u"取消(&C)"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(label);
  layout->addWidget(field);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return QStringToGbk(field->text());
}

namespace {

// The Qt choosers return an empty string when cancelled, so an empty string becomes nullopt.
std::optional<std::filesystem::path> ChosenPath(const QString& chosen) {
  if (chosen.isEmpty()) return std::nullopt;
  return std::filesystem::path(chosen.toStdString());
}

}  // namespace

std::optional<std::filesystem::path> QtFileDialogs::AskOpenFile(std::string_view caption,
                                                                std::string_view filter) {
  return ChosenPath(QFileDialog::getOpenFileName(nullptr, GbkToQString(caption), QString(),
                                                 GbkToQString(filter)));
}

std::optional<std::filesystem::path> QtFileDialogs::AskSaveFile(
    std::string_view caption, std::string_view filter, const std::filesystem::path& suggested) {
  // The suggested path goes through string() and fromStdString, both of which treat the text as
  // UTF-8 on Linux.
  return ChosenPath(QFileDialog::getSaveFileName(nullptr, GbkToQString(caption),
                                                 QString::fromStdString(suggested.string()),
                                                 GbkToQString(filter)));
}

}  // namespace platform
