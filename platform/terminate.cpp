// SIGTERM noted by the signal handler and answered on the GUI thread.
#include "platform/terminate.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace {
std::atomic<bool> g_requested{false};
bool g_ran = false;
void (*g_handler)() = nullptr;
int g_pipe[2] = {-1, -1};

void OnSignal(int) {
  g_requested = true;
  char b = 1;
  if (write(g_pipe[1], &b, 1) < 0) _exit(143);  // nobody can be told: end as the signal would
}
}  // namespace

void SetTerminationHandler(void (*handler)()) {
  g_handler = handler;
  if (g_pipe[0] >= 0) return;
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;  // no pipe: SIGTERM keeps its default
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
}

bool TerminationRequested() { return g_requested; }

int TerminationFd() { return g_pipe[0]; }

void RequestTermination() { OnSignal(SIGTERM); }

void ClearTerminationRequest() {
  g_requested = false;
  g_ran = false;
}

void RunPendingTermination() {
  if (!g_requested || g_ran) return;
  char drain[16];
  while (g_pipe[0] >= 0 && read(g_pipe[0], drain, sizeof drain) > 0) {
  }
  g_ran = true;
  if (g_handler) {
    g_handler();
    return;
  }
  std::signal(SIGTERM, SIG_DFL);
  std::raise(SIGTERM);
}
