// link/midi_messages.h - the MIDI driver's notifications and the exports of the callback library.
//
// The MIDI driver transport (link/midi_driver.h) announces input and finished sends with these
// messages, posted through libvxmidi.so to the transport's relay window. The word parameter is
// always the generation of the device that raised it (a number never used twice); the long one:
//   MM_MIM_DATA       a short message, its bytes from the lowest up, their count in bits 24 to 31
//   MM_MIM_LONGDATA   the number (0 to 3) of the input buffer that holds the next piece of a message
//   MM_MIM_ERROR      kMidiInputLost (input was dropped) or kMidiInputGone (the device went away)
//   MM_MOM_DONE       the output buffer whose System Exclusive message went out
// The library is bound by name at run time, from the program's directory.
#pragma once

#include <cstdint>

// Message numbers, as the driver has always numbered them.
enum : unsigned {
  MM_MIM_OPEN = 0x3C1,       // swallowed by the library
  MM_MIM_CLOSE = 0x3C2,      // swallowed by the library
  MM_MIM_DATA = 0x3C3,
  MM_MIM_LONGDATA = 0x3C4,
  MM_MIM_ERROR = 0x3C5,
  MM_MIM_LONGERROR = 0x3C6,  // an incomplete System Exclusive buffer; handled like MM_MIM_LONGDATA
  MM_MOM_OPEN = 0x3C7,       // swallowed by the library
  MM_MOM_CLOSE = 0x3C8,      // swallowed by the library
  MM_MOM_DONE = 0x3C9,
};
// The range that holds every notification, for code that delivers only these.
inline constexpr unsigned kMidiFirstNotification = MM_MIM_OPEN;
inline constexpr unsigned kMidiLastNotification = MM_MOM_DONE;

// The long parameter of MM_MIM_ERROR.
enum : int { kMidiInputLost = 0, kMidiInputGone = 1 };

// True for the five notifications the program handles.
constexpr bool IsMidiNotification(unsigned msg) {
  return (msg >= MM_MIM_DATA && msg <= MM_MIM_LONGERROR) || msg == MM_MOM_DONE;
}

// --- libvxmidi.so, as the transport binds it
inline constexpr const char* kVxmLibraryFile = "libvxmidi.so";
// The program's PostMessage: queues a message for a window (a window handle), from any thread.
using VxmPostFn = void (*)(int window, unsigned msg, uintptr_t wparam, intptr_t lparam);
// VXMSETUP: sets the window that receives the relayed notifications and the posting call; the
// number of the new relay (1, 2, ... one more per call).
using VxmSetupFn = int (*)(int window, VxmPostFn post);
inline constexpr const char* kVxmSetupName = "VXMSETUP";
// VXMWNDPROC: the relay of input notifications, called on the input device's thread; active
// sensing and the open and close notices are dropped, the rest posted on. Always 0.
using VxmRelayFn = intptr_t (*)(int relay, unsigned msg, uintptr_t wparam, intptr_t lparam);
inline constexpr const char* kVxmRelayName = "VXMWNDPROC";
// The output callback: MM_MOM_DONE is posted on as (device, first parameter); others are ignored.
using VxmOutputFn = void (*)(uintptr_t device, unsigned msg, uintptr_t instance, uintptr_t param1, uintptr_t param2);
inline constexpr const char* kVxmOutputName = "_vxmMidiFunc";
