// tests/support/jack_environment.h - one JACK dummy server for every test of a program:
//
//   #include "tests/support/jack_environment.h"
//   static JackServer& Jack = *JackEnvironment::Install();   // once per test program
#pragma once

#include <gtest/gtest.h>

#include "tests/support/jack_server.h"

class JackEnvironment : public ::testing::Environment {
 public:
  // Registers the environment (gtest owns it) and hands out its server.
  static JackServer* Install() {
    auto* env = new JackEnvironment;
    ::testing::AddGlobalTestEnvironment(env);
    return &env->server_;
  }
  void SetUp() override { ASSERT_TRUE(server_.Start()) << server_.Why(); }
  void TearDown() override { server_.Stop(); }

 private:
  JackServer server_;
};
