#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace testing_support {

// Dialogs that answer from a script and remember what was shown.
class ScriptedDialogs : public platform::Dialogs {
 public:
  struct Shown {
    std::string message;
    int flags;
    std::string caption;
  };

  platform::Answer ShowMessage(std::string_view message, int flags,
                               std::string_view caption) override {
    shown.push_back({std::string(message), flags, std::string(caption)});
    if (answers.empty()) return platform::Answer::kOk;
    platform::Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::optional<text::Text> AskText(std::string_view prompt, std::string_view) override {
    prompts.emplace_back(prompt);
    if (typed.empty()) return std::nullopt;
    std::optional<text::Text> answer = typed.front();
    typed.pop_front();
    return answer;
  }

  // The texts of the message boxes shown so far, in order.
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const Shown& box : shown)
      messages.push_back(box.message);
    return messages;
  }

  std::deque<platform::Answer> answers;         // next message-box answers; kOk when empty
  std::deque<std::optional<text::Text>> typed;  // next input-box answers; cancel when empty
  std::vector<Shown> shown;
  std::vector<std::string> prompts;
};

// File choosers that answer from a script and remember their captions.
class ScriptedFileDialogs : public platform::FileDialogs {
 public:
  std::optional<std::filesystem::path> AskOpenFile(std::string_view caption,
                                                   std::string_view) override {
    return Next(caption);
  }
  std::optional<std::filesystem::path> AskSaveFile(std::string_view caption, std::string_view,
                                                   const std::filesystem::path&) override {
    return Next(caption);
  }

  std::deque<std::optional<std::filesystem::path>> chosen;  // next answers; cancel when empty
  std::vector<std::string> captions;

 private:
  std::optional<std::filesystem::path> Next(std::string_view caption) {
    captions.emplace_back(caption);
    if (chosen.empty()) return std::nullopt;
    std::optional<std::filesystem::path> answer = chosen.front();
    chosen.pop_front();
    return answer;
  }
};

}  // namespace testing_support
