// The callback library: the target window and posting call set by VXMSETUP, and the two relays.
#include "vxmidi/vxmidi.h"

#include <atomic>

namespace {

// Set on the GUI thread, read by the device threads while they relay.
std::atomic<int> g_target{0};
std::atomic<VxmPostFn> g_post{nullptr};
std::atomic<int> g_relays{0};

constexpr intptr_t kActiveSensing = 0xFE;

void Post(unsigned msg, uintptr_t wparam, intptr_t lparam) {
  VxmPostFn post = g_post.load();
  if (post) post(g_target.load(), msg, wparam, lparam);
}

}  // namespace

extern "C" {

int VXMSETUP(int window, VxmPostFn post) {
  g_target = window;
  g_post = post;
  return ++g_relays;
}

int WEP(int) { return 1; }

intptr_t VXMWNDPROC(int relay, unsigned msg, uintptr_t wparam, intptr_t lparam) {
  if (relay <= 0 || relay > g_relays.load()) return 0;
  switch (msg) {
    case MM_MIM_DATA:
      if ((lparam & 0xFF) == kActiveSensing) return 0;
      Post(msg, wparam, lparam);
      return 0;
    case MM_MIM_LONGDATA:
    case MM_MIM_ERROR:
    case MM_MIM_LONGERROR:
    case MM_MOM_DONE:
      Post(msg, wparam, lparam);
      return 0;
    default:  // the open and close notices, and anything else: nobody needs them
      return 0;
  }
}

void VXMMIDIFUNC(uintptr_t device, unsigned msg, uintptr_t, uintptr_t param1, uintptr_t) {
  if (msg == MM_MOM_DONE) Post(MM_MOM_DONE, device, static_cast<intptr_t>(param1));
}
}
