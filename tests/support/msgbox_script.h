// tests/support/msgbox_script.h - records every message box a test causes and answers them.
//
//   MessageBoxScript boxes;            // installs itself for the test's lifetime
//   boxes.Answer(IDCANCEL);            // the next box is answered with Cancel
//   ... run the code ...
//   EXPECT_EQ(boxes.calls.size(), 1u);
//   EXPECT_EQ(boxes.calls[0].title, "Quavelle - Open File");
// Boxes without a queued answer get their default button, except a box that offers Retry: an
// unscripted one fails the test with its text and is answered with Cancel, so no test loops on a
// failing step for ever.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/msgbox.h"

struct MessageBoxCall {
  std::string text;
  std::string title;
  unsigned style;
  Window owner;
};

class MessageBoxScript {
 public:
  MessageBoxScript() {
    SetMessageBoxHandler([this](Window owner, const std::string& text, const std::string& title, unsigned style) {
      calls.push_back({text, title, style, owner});
      if (answers.empty()) {
        int button = UnattendedMessageBoxButton(style);
        if (button != DefaultMessageBoxButton(style)) ADD_FAILURE() << "unscripted box \"" << title << "\": " << text;
        return button;
      }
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
