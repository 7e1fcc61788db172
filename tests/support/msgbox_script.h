// tests/support/msgbox_script.h - records every message box a test causes and answers them.
//
//   MessageBoxScript boxes;            // installs itself for the test's lifetime
//   boxes.Answer(IDCANCEL);            // the next box is answered with Cancel
//   ... run the code ...
//   EXPECT_EQ(boxes.calls.size(), 1u);
//   EXPECT_EQ(boxes.calls[0].title, "Quavelle - Open File");
// Boxes without a queued answer get their default button.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/msgbox.h"

struct MessageBoxCall {
  std::string text;
  std::string title;
  unsigned style;
};

class MessageBoxScript {
 public:
  MessageBoxScript() {
    SetMessageBoxHandler([this](const std::string& text, const std::string& title, unsigned style) {
      calls.push_back({text, title, style});
      if (answers.empty()) return DefaultMessageBoxButton(style);
      int a = answers.front();
      answers.pop_front();
      return a;
    });
  }
  ~MessageBoxScript() { SetMessageBoxHandler(nullptr); }
  MessageBoxScript(const MessageBoxScript&) = delete;
  MessageBoxScript& operator=(const MessageBoxScript&) = delete;

  void Answer(int button) { answers.push_back(button); }

  std::vector<MessageBoxCall> calls;
  std::deque<int> answers;
};
